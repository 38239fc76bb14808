/*
 * Deals with the command lines that need no game: it prints the answer and hands back an exit
 * code, or hands back nothing so that the caller goes on to play. A malformed line is answered
 * first, since its options may be only partly filled. Help and version come next, and the log's
 * verbosity is set before the content check, the replay and the export so that it holds for them
 * too.
 */
#include "app/Answers.h"

#include <cstdio>
#include <string>

#include "app/Platform.h"
#include "app/ReplayRun.h"
#include "app/TrackArgument.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace yr::app {

namespace {

// --check-content: every fault on its own line, then a summary.
int checkContent(const std::string& dir) {
    ContentCheckReport report = checkContentFolder(dir);
    for (const ContentFault& f : report.faults.all()) std::printf("%s\n", f.text().c_str());
    for (const ContentFault& w : report.warnings.all()) std::printf("warning: %s\n", w.text().c_str());
    // Gives "no faults" for 0, "1 fault" for 1 and "3 faults" for 3.
    auto count = [](size_t n, const char* one) {
        return n == 0 ? std::string("no ") + one + "s" : std::to_string(n) + " " + one + (n == 1 ? "" : "s");
    };
    std::string summary = count(report.faults.size(), "fault");
    if (!report.warnings.empty()) summary += ", " + count(report.warnings.size(), "warning");
    std::printf("yarnrace: checked %zu scenes and %zu prefabs in %s: %s\n", report.scenes, report.prefabs, dir.c_str(),
                summary.c_str());
    // Warnings are printed and counted but leave the exit code at 0.
    return report.faults.empty() ? 0 : 1;
}

}  // namespace

std::optional<int> answerWithoutPlaying(const ParseResult& parsed) {
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "yarnrace: %s\nTry 'yarnrace --help'.\n", parsed.error.c_str());
        return 2;
    }
    const Options& opt = parsed.options;
    if (opt.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (opt.version) {
        std::printf("yarnrace %s\n", YARNRACE_VERSION);
        return 0;
    }
    Log::setVerbose(opt.verbose);
    // An empty folder name means the option came without DIR.
    if (opt.checkContent) return checkContent(opt.checkContent->empty() ? contentDir() : *opt.checkContent);
    if (opt.replay) return playReplay(opt);
    if (opt.exportTrack) return exportKeptTrack(opt);
    return std::nullopt;
}

}  // namespace yr::app
