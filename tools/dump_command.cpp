#include <cstdio>
#include <memory>

#include "camera_reads.h"
#include "output_format.h"
#include "result_stream.h"
#include "subcommands.h"
#include "tool_messages.h"

namespace t9l53 {

Subcommand AddDumpCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand(
        "dump", "Read all 110 rows in table order and print name, register, value and maximum");
    auto json = std::make_shared<bool>(false);
    command->add_flag("--json", *json, "Print a JSON array instead of an aligned table");
    return {command, [json](Camera& camera) {
                if (const int status = ReadAllRows(camera); status != kExitSuccess) {
                    return status;
                }
                const ParameterRows& rows = camera.Table().Rows();
                std::fputs((*json ? FormatDumpJson(rows) : FormatDumpTable(rows)).c_str(),
                           ResultStream());
                return static_cast<int>(kExitSuccess);
            }};
}

}  // namespace t9l53
