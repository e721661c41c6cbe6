#include "loadable_rows.h"

#include "camera_parameter_table.h"
#include "control_catalogue.h"

namespace t9l53 {

// What the window lets a user set is what load-registers writes back; the identity, the command
// register, the Push to White results and the registers nobody adjusts have no control.
bool IsLoadableRow(std::uint32_t id) {
    return id < kParameterCount && RowHasAControl(id);
}

}  // namespace t9l53
