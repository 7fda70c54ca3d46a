#pragma once

#include "platform/runtime/Lifetime.h"
#include "platform/runtime/RunLoop.h"

#include <filesystem>
#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <string>
#include <string_view>
#include <vector>

// Plays a script of automated input into a framework: JSON lines, each starting when
// the loop clock reaches "at" (seconds since the loop began), "after" seconds after
// the previous step ran, or when a log line containing the text of "wait" has been
// written (since the previous wait matched; with "after", that many seconds later),
// and doing at most one action:
//
//   {"at": 2.0, "tap": [160, 400]}
//   {"at": 2.5, "tapText": "Leaderboard"}                 the centre of a text shown
//   {"at": 3.5, "swipe": [40, 300, 260, 300, 0.3]}         x1 y1 x2 y2 seconds
//   {"at": 4, "drag": [[10, 10], [50, 80], [90, 90]], "seconds": 0.5}
//   {"at": 5, "pinch": [160, 240, 100, 200, 0.4]}          centre, distances, seconds
//   {"at": 5, "wheel": [160, 240, -1]}                      pointer, notches (+ away)
//   {"at": 6, "back": true}
//   {"at": 7, "key": "Enter"}    a name ("F11" too), one character, or a key code;
//                                "ctrl", "shift", "alt"
//   {"at": 8, "text": "Anna"}
//   {"at": 9, "screenshot": "pause.png"}
//   {"at": 9, "texts": "pause.txt"}
//   {"at": 9, "counts": "idle.json"}
//   {"wait": "Activated level 0", "tap": [100, 100]}
//   {"after": 0.8, "screenshot": "play.png"}
//   {"waitForFile": "server-started", "tap": [160, 300]}
//   {"at": 30, "quit": true}
//
// "waitForFile" waits until a file exists (relative paths from the working directory):
// how a test that drives the program from outside says that the world has changed
// (a server came up). The wait counts as I/O in flight, so in virtual time the clock
// stands still meanwhile.
//
// "tapText" taps the centre of the first text field (in drawing order) that shows
// exactly that text, as "texts" would list it; with none, the step logs a warning and
// taps nothing.
//
// Steps run in order: a step waits for the one before it. Coordinates are stage
// points, and touches go into the framework's touch queue as real input does. Lines
// that are empty or start with '#' are skipped; any other line that is not a step
// makes load() throw ScriptError naming the line. Screenshot names are relative to
// the screenshot folder (the working directory unless set), and so are the files of
// "texts": what a screenshot shows as text, for a test to read. They list every text
// field that shows (it and everything above it visible, not fully transparent, on the
// stage), one line each in drawing order: its box in stage points, rounded to whole
// points, a tab and its text with line breaks as "\n":
//   12 340 236 36	Mode: Zen
//
// "counts" writes what the run loop and the framework did so far, as a JSON object:
// the loop's turns (how often it woke), frames, timers and completions run ("turns",
// "frames", "timers", "posts") and the framework's frames drawn, skipped unchanged and
// left undrawn ("drawn", "skipped", "undrawn"). Two of them say what happened
// between: an idle screen shows as no frames, and as turns that each ran a timer.
//
// Loop thread only; the framework must outlive the runner.

namespace display {

class Framework;
class TextField;
struct Rectangle;

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScriptRunner {
public:
    ScriptRunner(Framework& framework, platform::RunLoop& loop);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    void load(std::string_view script);
    void loadFile(const std::filesystem::path& path);
    void setScreenshotFolder(std::filesystem::path folder) { screenshotFolder_ = std::move(folder); }
    // What "quit" does; by default it stops the loop.
    void setOnQuit(std::function<void()> onQuit) { onQuit_ = std::move(onQuit); }

    void start();
    bool isFinished() const { return next_ >= steps_.size(); }
    std::size_t stepCount() const { return steps_.size(); }

private:
    enum class Action { None, Tap, TapText, Swipe, Drag, Pinch, Wheel, Back, Key, Text, Screenshot, Texts, Counts, Quit };
    struct Step {
        int line = 0;
        bool waits = false;
        double at = 0;
        double after = -1;  // none
        std::string waitFor;
        std::filesystem::path waitForFile;
        Action action = Action::None;
        std::vector<double> numbers;               // tap, swipe, pinch
        std::vector<std::pair<double, double>> points;  // drag
        double seconds = 0;
        std::string text;                          // key, text, tapText, screenshot, texts
        int keyCode = 0, charCode = 0;
        bool ctrl = false, shift = false, alt = false;
    };

    void schedule();
    void run(const Step& step);
    // Moves fingers along paths over a time, one position per frame.
    void gesture(std::vector<std::vector<std::pair<double, double>>> paths, double seconds);
    void onLogLine(std::string_view line);
    void tap(double x, double y);
    std::filesystem::path outputPath(const std::string& name) const;
    // Every text field that shows, in drawing order, with its box on the stage; until
    // visit returns false.
    void visitShownTexts(const std::function<bool(const TextField& field, const Rectangle& box)>& visit) const;
    void writeTexts(const std::filesystem::path& path);
    void writeCounts(const std::filesystem::path& path);
    // Polls for the file on a thread of its own and schedules again when it is there.
    void watchForFile(const std::filesystem::path& path);
    void stopWatching();

    Framework& framework_;
    platform::RunLoop& loop_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    double previousStepMs_ = 0;
    bool started_ = false;
    bool scheduled_ = false;
    std::vector<std::string> logLines_;  // since the last wait matched
    int logObserver_ = 0;
    int nextFingerId_ = 500;
    std::filesystem::path screenshotFolder_;
    std::function<void()> onQuit_;
    std::thread fileWatcher_;
    std::shared_ptr<std::atomic<bool>> stopWatcher_;
    platform::Lifetime lifetime_;
};

} // namespace display
