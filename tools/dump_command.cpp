#include <cstdio>
#include <memory>
#include <span>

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
                // The reads stop at the first failure: the rows before it are printed as read,
                // the failed one marked, the rest (never read) left out.
                const TableRead read = ReadAllParameters(camera);
                const ParameterRows& rows = camera.Table().Rows();
                const std::span<const ParameterEntry> done(
                    rows.begin(),
                    read.Succeeded() ? rows.end() : rows.begin() + (read.failedRow - rows.data()));
                const ParameterEntry* failed = read.Succeeded() ? nullptr : read.failedRow;
                std::fputs(
                    (*json ? FormatDumpJson(done, failed) : FormatDumpTable(done, failed)).c_str(),
                    ResultStream());
                return read.Succeeded() ? static_cast<int>(kExitSuccess)
                                        : ReportReadFailure(*read.failedRow, read.status);
            }};
}

}  // namespace t9l53
