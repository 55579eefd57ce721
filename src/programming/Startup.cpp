/*
 * Runs the start-up steps in a fixed order and turns each way out into an exit code, with the
 * personalisation file read before the options are parsed and the windows created last.
 */
#include "programming/Startup.h"

std::int16_t LastRunResult = 0;

int RunStartup(const std::vector<AnsiString>& args, const AnsiString& programFolder,
               const TStartupSteps& steps) {
    if (!steps.IsSupportedSystem()) {
        steps.ShowSystemWarning("Error operation sistem");
        return 0;
    }
    try {
        // The name is appended directly, so programFolder must end with a path delimiter.
        const AnsiString perPath = programFolder + "full.per";
        if (!steps.ReadPersonalisation(perPath)) {
            steps.ShowMessage("ERROR: unable to open file " + perPath);
            return 1;
        }
        const TCommandLineOptions options = ParseCommandLine(args);
        if (!steps.Personalise())
            return 1;
        steps.CreateWindows(options);
        steps.RunMessageLoop();
        return LastRunResult;
    } catch (const std::exception& error) {
        steps.ShowException(error);
        // A start-up that broke off has programmed nothing and must not look like success.
        return 1;
    }
}
