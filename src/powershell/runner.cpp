#include "powershell/runner.h"

namespace hwsummary {

RunResult PSCommandOutputNoSplit(std::string_view cmd) {
    if (cmd.empty()) {
        return {"", "Lost Paramter"};
    }
    const std::optional<std::string> program =
        findProgram("powershell", environmentValue("PATH"), environmentValue("PATHEXT"));
    if (!program) {
        return {"", "powershell: not found on PATH"};
    }
    return runProgram(*program, {"-command", std::string(cmd)});
}

} // namespace hwsummary
