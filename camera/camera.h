// One camera as the front ends work on it: the link to it (settings, adapter, bus log) and the
// parameter table that mirrors its registers. Several cameras, each on its own adapter or bus,
// can live in one process; the program makes one over the default link state and table.
#pragma once

#include <memory>

#include "camera_link.h"
#include "camera_parameter_table.h"
#include "link_settings.h"
#include "link_state.h"
#include "seams.h"

namespace t9l53 {

class Camera {
  public:
    // A camera of its own: a fresh link state and a table with the compiled-in values.
    Camera();
    // The camera whose link state and table live elsewhere (the program's: DefaultLinkState()
    // and TheParameterTable()); both must outlive it.
    Camera(LinkState& link, CameraParameterTable& table);
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    LinkState& Link() { return link_; }
    CameraParameterTable& Table() { return table_; }
    const CameraParameterTable& Table() const { return table_; }
    const LinkSettings& Settings() const { return link_.Settings(); }

    // The connection step on this camera's link (LinkState::Connect); `path` null reads the
    // settings file SettingsPathToRead names.
    ConnectResult Connect(MessageOwner owner, const char* path = nullptr);
    void Close() { link_.Close(); }

  private:
    std::unique_ptr<LinkState> ownLink_;
    std::unique_ptr<CameraParameterTable> ownTable_;
    LinkState& link_;
    CameraParameterTable& table_;
};

// The program's camera: over the default link state (as it is when called) and the
// process-wide parameter table.
Camera ProgramCamera();

}  // namespace t9l53
