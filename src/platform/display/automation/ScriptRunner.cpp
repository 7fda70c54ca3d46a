/*
 * Parses a script into steps and plays them one at a time on the run loop. schedule() works out
 * when the step at next_ is due and sets a single timer; its callback moves next_ on, runs the
 * step and calls schedule() again. A wait breaks this chain until onLogLine() or the file watching
 * thread calls schedule() once more, and scheduled_ keeps a second timer from being set meanwhile.
 * Taps and gestures only begin within their step: their later touches come from timers of their
 * own, so the next step may run before the fingers lift.
 */
#include "platform/display/automation/ScriptRunner.h"

#include "platform/display/framework/Framework.h"
#include "platform/display/input/KeyboardEvent.h"
#include "platform/display/text/TextField.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"
#include "platform/runtime/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace display {

namespace {
// From finger down to finger up; tap() turns it into a 50 ms timer.
constexpr double kTapSeconds = 0.05;

// Returns the key code and the character code, or {0, 0} for an unknown name, which load() reports
// as an error. Names ignore case, but a single character keeps its own: "a" gives {65, 97} and "A"
// gives {65, 65}.
std::pair<int, int> keyFromName(const std::string& name)
{
    static const std::pair<const char*, int> named[] = {
        {"back", Keyboard::BACK},      {"escape", Keyboard::BACK},   {"enter", Keyboard::ENTER},
        {"return", Keyboard::ENTER},   {"backspace", Keyboard::BACKSPACE}, {"tab", Keyboard::TAB},
        {"space", Keyboard::SPACE},    {"left", Keyboard::LEFT},     {"right", Keyboard::RIGHT},
        {"up", Keyboard::UP},          {"down", Keyboard::DOWN},     {"delete", Keyboard::DELETE},
        {"home", Keyboard::HOME},      {"end", Keyboard::END},       {"menu", Keyboard::MENU}};
    std::string lower = name;
    for (auto& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (auto& [n, code] : named)
        if (lower == n)
            return {code, code == Keyboard::SPACE ? ' ' : 0};
    // Function keys: "F1" .. "F12".
    if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f' && std::isdigit(static_cast<unsigned char>(lower[1]))) {
        int number = std::atoi(lower.c_str() + 1);
        // Turning the number back into text rejects what atoi lets through: "f1x" and "f01" both
        // read as 1, but "1" equals neither "1x" nor "01".
        if (number >= 1 && number <= 12 && std::to_string(number) == lower.substr(1))
            return {Keyboard::F1 + number - 1, 0};
    }
    // Tests the name's length in bytes, so a character that takes several bytes in UTF-8 ends up
    // as unknown.
    if (name.size() == 1) {
        unsigned char c = static_cast<unsigned char>(name[0]);
        return {std::toupper(c), c};
    }
    return {0, 0};
}

// Gives the point at a share of the path, with equal time for each segment whatever its length.
// With three points and ratio 0.75, at is 1.5, i is 1 and f is 0.5: halfway between the second and
// third points. The path must not be empty.
std::pair<double, double> lerp(const std::vector<std::pair<double, double>>& path, double ratio)
{
    if (path.size() == 1)
        return path[0];
    double at = std::clamp(ratio, 0.0, 1.0) * double(path.size() - 1);
    // At ratio 1 the index would be the last point, which has no successor; holding it one lower
    // makes f equal 1 and still yields the last point.
    std::size_t i = std::min(path.size() - 2, std::size_t(at));
    double f = at - double(i);
    return {path[i].first + (path[i + 1].first - path[i].first) * f,
            path[i].second + (path[i + 1].second - path[i].second) * f};
}
} // namespace

ScriptRunner::ScriptRunner(Framework& framework, platform::RunLoop& loop)
    : framework_(framework), loop_(loop), onQuit_([&loop] { loop.stop(); })
{
    // Observing starts here rather than in start(), so a line logged between load() and start()
    // can already satisfy a wait.
    logObserver_ = platform::Log::addObserver(lifetime_.guard([this](std::string_view line) { onLogLine(line); }));
}

ScriptRunner::~ScriptRunner()
{
    platform::Log::removeObserver(logObserver_);
    stopWatching();
}

// Harmless when nothing is being watched. A watcher that found its file has returned but is still
// joinable, and it must be joined before fileWatcher_ is assigned again or destroyed, or
// std::thread would terminate the program. The join may block for the rest of one polling pause.
void ScriptRunner::stopWatching()
{
    if (stopWatcher_)
        *stopWatcher_ = true;
    if (fileWatcher_.joinable())
        fileWatcher_.join();
    stopWatcher_.reset();
}

void ScriptRunner::watchForFile(const std::filesystem::path& path)
{
    stopWatching();
    stopWatcher_ = std::make_shared<std::atomic<bool>>(false);
    // The thread works on its own copies of the path, the flag and the token and touches no member
    // of the runner. It holds the token from the start, so the wait counts as I/O for as long as
    // it lasts. Once the file exists, the posted callback runs schedule(), which checks for the
    // file again and carries on.
    fileWatcher_ = std::thread([path, stop = stopWatcher_, token = loop_.beginIo(),
                                done = lifetime_.guard([this] { schedule(); })] {
        while (!*stop) {
            // With an error code, exists() reports a failed look-up as "not there" and polling
            // goes on; an exception leaving the thread would end the program.
            std::error_code error;
            if (std::filesystem::exists(path, error)) {
                token.post(done);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
}

// Turns a failed read into a ScriptError, so that a caller has one type to catch for both a
// missing file and a bad line.
void ScriptRunner::loadFile(const std::filesystem::path& path)
{
    std::string text;
    try {
        text = platform::FileSystem::readTextFile(path);
    } catch (const std::exception& e) {
        throw ScriptError(e.what());
    }
    load(text);
}

// Appends to the steps already loaded, so several scripts can be joined. When a line fails, the
// steps of the lines before it stay in the list.
void ScriptRunner::load(std::string_view script)
{
    int lineNumber = 0;
    std::size_t pos = 0;
    // For "a\nb" the second round finds no line break, takes end as 3 and sets pos to 4, which is
    // past the size and ends the loop. A script that ends in a line break yields one more empty
    // line, which is skipped.
    while (pos <= script.size()) {
        std::size_t end = script.find('\n', pos);
        if (end == std::string_view::npos)
            end = script.size();
        std::string_view line = script.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || line[first] == '#')
            continue;
        // Always throws, so the code after each check may rely on what was checked.
        auto fail = [&](const std::string& why) {
            throw ScriptError("Script line " + std::to_string(lineNumber) + ": " + why);
        };
        // With exceptions off, bad JSON comes back as a discarded value, and the error can then
        // name the script line.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object())
            fail("not a JSON object");
        Step step;
        step.line = lineNumber;
        int actions = 0;
        // Insists on the exact count, which is what allows run() to index step.numbers without
        // looking at its size.
        auto numbers = [&](const nlohmann::json& v, std::size_t count, const char* what) {
            if (!v.is_array() || v.size() != count)
                fail(std::string(what) + " takes " + std::to_string(count) + " numbers");
            std::vector<double> out;
            for (auto& n : v) {
                if (!n.is_number())
                    fail(std::string(what) + " takes numbers");
                out.push_back(n.get<double>());
            }
            return out;
        };
        for (auto& [key, value] : j.items()) {
            if (key == "at") {
                if (!value.is_number())
                    fail("\"at\" takes seconds");
                step.at = value.get<double>();
            } else if (key == "after") {
                // Negative values are refused because -1 in Step::after stands for "not given".
                if (!value.is_number() || value.get<double>() < 0)
                    fail("\"after\" takes seconds");
                step.after = value.get<double>();
            } else if (key == "wait") {
                if (!value.is_string())
                    fail("\"wait\" takes a text");
                step.waits = true;
                step.waitFor = value.get<std::string>();
            } else if (key == "waitForFile") {
                // An empty name is refused because schedule() takes an empty path to mean that the
                // step waits for no file.
                if (!value.is_string() || value.get<std::string>().empty())
                    fail("\"waitForFile\" takes a file name");
                step.waitForFile = value.get<std::string>();
            } else if (key == "seconds") {
                if (!value.is_number())
                    fail("\"seconds\" takes a number");
                step.seconds = value.get<double>();
            } else if (key == "ctrl" || key == "shift" || key == "alt") {
                (key == "ctrl" ? step.ctrl : key == "shift" ? step.shift : step.alt) = value.is_boolean() && value.get<bool>();
            } else {
                // Every key that is neither timing nor modifier counts as an action, so that a
                // line with two of them can be refused below.
                ++actions;
                if (key == "tap") {
                    step.action = Action::Tap;
                    step.numbers = numbers(value, 2, "tap");
                } else if (key == "swipe") {
                    step.action = Action::Swipe;
                    step.numbers = numbers(value, 5, "swipe");
                } else if (key == "pinch") {
                    step.action = Action::Pinch;
                    step.numbers = numbers(value, 5, "pinch");
                } else if (key == "wheel") {
                    step.action = Action::Wheel;
                    step.numbers = numbers(value, 3, "wheel");
                } else if (key == "drag") {
                    step.action = Action::Drag;
                    // At least one point is needed, as gesture() reads the first point of each
                    // path.
                    if (!value.is_array() || value.empty())
                        fail("drag takes a list of points");
                    for (auto& p : value) {
                        auto xy = numbers(p, 2, "a drag point");
                        step.points.emplace_back(xy[0], xy[1]);
                    }
                } else if (key == "back") {
                    step.action = Action::Back;
                } else if (key == "key") {
                    step.action = Action::Key;
                    // A JSON number is a key code and a string is a name or character: 5 means key
                    // code 5 with no character, while "5" gives code 53 and character 53.
                    if (value.is_number_integer()) {
                        step.keyCode = value.get<int>();
                    } else if (value.is_string()) {
                        auto [code, ch] = keyFromName(value.get<std::string>());
                        if (code == 0)
                            fail("unknown key " + value.dump());
                        step.keyCode = code;
                        step.charCode = ch;
                    } else {
                        fail("\"key\" takes a key name or code");
                    }
                } else if (key == "tapText") {
                    if (!value.is_string() || value.get<std::string>().empty())
                        fail("\"tapText\" takes a text");
                    step.action = Action::TapText;
                    step.text = value.get<std::string>();
                } else if (key == "text") {
                    if (!value.is_string())
                        fail("\"text\" takes a text");
                    step.action = Action::Text;
                    step.text = value.get<std::string>();
                } else if (key == "screenshot" || key == "texts" || key == "counts") {
                    if (!value.is_string() || value.get<std::string>().empty())
                        fail("\"" + key + "\" takes a file name");
                    step.action = key == "texts" ? Action::Texts : key == "counts" ? Action::Counts : Action::Screenshot;
                    step.text = value.get<std::string>();
                } else if (key == "quit") {
                    step.action = Action::Quit;
                } else {
                    fail("unknown key \"" + key + "\"");
                }
            }
        }
        // Asks the JSON object about "at", since the default of 0 in the step looks the same as an
        // explicit 0. A line with a time but no action passes: it is a plain pause.
        if (!step.waits && step.waitForFile.empty() && !j.contains("at") && step.after < 0)
            fail("a step needs \"at\", \"after\", \"wait\" or \"waitForFile\"");
        if (j.contains("at") && step.after >= 0)
            fail("\"at\" and \"after\" do not go together");
        if (actions > 1)
            fail("one action per line");
        steps_.push_back(std::move(step));
    }
}

// Until started_ is set, onLogLine() keeps lines for later waits but schedules nothing.
void ScriptRunner::start()
{
    started_ = true;
    schedule();
}

void ScriptRunner::onLogLine(std::string_view line)
{
    // Only waits read the lines; without one ahead nothing needs keeping.
    bool waitAhead = std::any_of(steps_.begin() + std::ptrdiff_t(next_), steps_.end(), [](const Step& s) { return s.waits; });
    if (!waitAhead)
        return;
    logLines_.emplace_back(line);
    // With a timer pending, or with a next step that is no wait, the line is just kept: schedule()
    // searches the kept lines when the wait's turn comes.
    if (started_ && !scheduled_ && !isFinished() && steps_[next_].waits)
        schedule();
}

// Sets the timer for the step at next_, or returns without one when its log line or file has yet
// to appear. Calling it too often does no harm, as a pending timer or a finished script makes it
// return at once.
void ScriptRunner::schedule()
{
    if (scheduled_ || isFinished())
        return;
    const Step& step = steps_[next_];
    double delayMs = 0;
    if (!step.waitForFile.empty()) {
        std::error_code error;
        if (!std::filesystem::exists(step.waitForFile, error))
            return watchForFile(step.waitForFile);
    } else if (step.waits) {
        // Takes the earliest kept line that contains the text, so two waits for the same text need
        // two such lines.
        auto hit = std::find_if(logLines_.begin(), logLines_.end(),
                                [&](const std::string& l) { return l.find(step.waitFor) != std::string::npos; });
        if (hit == logLines_.end())
            return;  // onLogLine tries again
        // Lines up to the match are used up; later waits look after it.
        logLines_.erase(logLines_.begin(), hit + 1);
        // Counts from the moment the match is noticed, not from the previous step. Without "after"
        // the -1 is raised to 0.
        delayMs = std::max(0.0, step.after) * 1000;
    } else if (step.after >= 0) {
        // Counts from when the previous step ran: if that was at 3000 ms, "after" is 0.8 and the
        // clock shows 3500, then 300 ms remain. Before any step has run, previousStepMs_ is 0, so
        // the first step counts from the clock's zero.
        delayMs = std::max(0.0, previousStepMs_ + step.after * 1000 - loop_.nowMs());
    } else {
        // A time already past gives 0, so a late step runs as soon as its timer can fire instead
        // of being dropped.
        delayMs = std::max(0.0, step.at * 1000 - loop_.nowMs());
    }
    scheduled_ = true;
    // Never inside the log call or the frame that made the step due.
    loop_.setTimeout(delayMs, lifetime_.guard([this] {
        scheduled_ = false;
        // Copied, because a load() made while the step runs could reallocate steps_.
        const Step current = steps_[next_];
        // Moves on before the step runs, since the step itself may log a line that the next wait
        // is looking for. onLogLine() then sees the right step and may schedule it, and the
        // schedule() below finds scheduled_ set and returns.
        ++next_;
        previousStepMs_ = loop_.nowMs();
        run(current);
        schedule();
    }));
}

// Sends one finger along each path and sets all its timers at once, without holding back the next
// step. At 60 frames a second, 0.3 seconds make 18 positions about 16.7 ms apart. Each path needs
// at least one point.
void ScriptRunner::gesture(std::vector<std::vector<std::pair<double, double>>> paths, double seconds)
{
    std::vector<int> ids;
    for (std::size_t i = 0; i < paths.size(); ++i)
        ids.push_back(nextFingerId_++);
    double frameMs = 1000.0 / loop_.frameRate();
    // At least one position is needed even for 0 seconds, or the fingers would go down and never
    // lift.
    int steps = std::max(1, int(std::lround(seconds * 1000 / frameMs)));
    auto& touches = framework_.touchProcessor();
    // All fingers go down before any of them moves, so a pinch starts with both on the stage.
    for (std::size_t f = 0; f < paths.size(); ++f)
        touches.enqueue(ids[f], TouchPhase::Began, paths[f].front().first, paths[f].front().second);
    for (int k = 1; k <= steps; ++k) {
        loop_.setTimeout(k * frameMs, lifetime_.guard([this, paths, ids, k, steps] {
            for (std::size_t f = 0; f < paths.size(); ++f) {
                auto [x, y] = lerp(paths[f], double(k) / steps);
                // The last position is sent as the lift itself, at the path's end point, with no
                // separate move before it.
                framework_.touchProcessor().enqueue(ids[f], k == steps ? TouchPhase::Ended : TouchPhase::Moved, x, y);
            }
        }));
    }
}

// An absolute name replaces the folder, as the path operator / does; a relative one is put inside
// it.
std::filesystem::path ScriptRunner::outputPath(const std::string& name) const
{
    return screenshotFolder_.empty() ? std::filesystem::path(name) : screenshotFolder_ / name;
}

void ScriptRunner::visitShownTexts(const std::function<bool(const TextField&, const Rectangle&)>& visit) const
{
    // The result says whether to go on: false from visit is passed up through every level and ends
    // the whole walk.
    std::function<bool(const DisplayObject&)> walk = [&](const DisplayObject& object) {
        // Returning true here leaves out the object and everything below it, while its siblings
        // are still visited.
        if (!object.visible() || object.alpha() <= 0)
            return true;
        // Tested before Container, so the walk never descends into a text field.
        if (auto* field = dynamic_cast<const TextField*>(&object))
            return visit(*field, field->bounds(&framework_.stage()));
        if (auto* container = dynamic_cast<const Container*>(&object))
            for (const auto& child : container->children())
                if (!walk(*child))
                    return false;
        return true;
    };
    walk(framework_.stage());
}

void ScriptRunner::writeTexts(const std::filesystem::path& path)
{
    std::string lines;
    visitShownTexts([&](const TextField& field, const Rectangle& box) {
        std::string text = field.text();
        // Searching on from at + 2 steps over the backslash and the "n" just put in.
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
            text.replace(at, 1, "\\n");
        for (double n : {box.x, box.y, box.width, box.height})
            lines += std::to_string(std::lround(n)) + ' ';
        // Each number is written with a space after it; the one after the height becomes the tab
        // that separates box and text.
        lines.back() = '\t';
        lines += text + '\n';
        return true;
    });
    // A failed write is logged rather than thrown, so the script goes on with its next step.
    try {
        platform::FileSystem::writeTextFileAtomic(path, lines);
    } catch (const std::exception& e) {
        platform::Log::write("[Warning] Could not write texts: " + std::string(e.what()));
    }
}

void ScriptRunner::writeCounts(const std::filesystem::path& path)
{
    const platform::RunLoop::Statistics& loop = loop_.statistics();
    const Framework::Statistics& frames = framework_.statistics();
    nlohmann::json counts = {{"turns", loop.turns},          {"frames", loop.frames},
                             {"timers", loop.timers},        {"posts", loop.posts},
                             {"drawn", frames.renderedFrames}, {"skipped", frames.skippedFrames},
                             {"undrawn", frames.undrawnFrames}};
    try {
        platform::FileSystem::writeTextFileAtomic(path, counts.dump() + "\n");
    } catch (const std::exception& e) {
        platform::Log::write("[Warning] Could not write counts: " + std::string(e.what()));
    }
}

// Each tap takes a finger id of its own, so a second tap started before the first has lifted is
// not mixed up with it.
void ScriptRunner::tap(double x, double y)
{
    int id = nextFingerId_++;
    framework_.touchProcessor().enqueue(id, TouchPhase::Began, x, y);
    loop_.setTimeout(kTapSeconds * 1000, lifetime_.guard([this, id, x, y] {
        framework_.touchProcessor().enqueue(id, TouchPhase::Ended, x, y);
    }));
}

// Relies on load() for the number of values in each step and does not check them again. It runs
// inside the timer callback, which calls schedule() only after this returns.
void ScriptRunner::run(const Step& step)
{
    const auto& n = step.numbers;
    switch (step.action) {
    case Action::None:
        break;
    case Action::Tap:
        tap(n[0], n[1]);
        break;
    case Action::TapText: {
        bool found = false;
        // Returning true goes on to the next field and false stops at the first match. A box of 12
        // 340 236 36 is tapped at 130, 358.
        visitShownTexts([&](const TextField& field, const Rectangle& box) {
            if (field.text() != step.text)
                return true;
            tap(box.x + box.width / 2, box.y + box.height / 2);
            found = true;
            return false;
        });
        if (!found)
            platform::Log::write("[Warning] Script line " + std::to_string(step.line) + ": no text \"" + step.text +
                                 "\" shows");
        break;
    }
    case Action::Swipe:
        gesture({{{n[0], n[1]}, {n[2], n[3]}}}, n[4]);
        break;
    case Action::Drag: {
        // Without a duration the drag takes one frame per point: 30 points at 60 frames a second
        // last 0.5 seconds.
        double seconds = step.seconds > 0 ? step.seconds : double(step.points.size()) / loop_.frameRate();
        gesture({step.points}, seconds);
        break;
    }
    case Action::Pinch: {
        // The script gives the distance between the two fingers, so each stands half of it from
        // the centre. For [160, 240, 100, 200, 0.4] they start at x 110 and 210 and end at 60 and
        // 260, both at y 240.
        double cx = n[0], cy = n[1], from = n[2] / 2, to = n[3] / 2;
        gesture({{{cx - from, cy}, {cx - to, cy}}, {{cx + from, cy}, {cx + to, cy}}}, n[4]);
        break;
    }
    case Action::Wheel:
        framework_.dispatchWheel(n[0], n[1], 0, n[2]);
        break;
    case Action::Back:
        framework_.dispatchKey(Event::KEY_DOWN, Keyboard::BACK);
        framework_.dispatchKey(Event::KEY_UP, Keyboard::BACK);
        break;
    case Action::Key: {
        KeyModifiers modifiers{.ctrl = step.ctrl, .shift = step.shift, .alt = step.alt};
        framework_.dispatchKey(Event::KEY_DOWN, step.keyCode, step.charCode, modifiers);
        framework_.dispatchKey(Event::KEY_UP, step.keyCode, step.charCode, modifiers);
        break;
    }
    case Action::Text:
        framework_.dispatchTextInput(step.text);
        break;
    case Action::Screenshot: {
        platform::Bitmap shot = framework_.screenshot();
        // An empty bitmap only costs this step its picture: a warning is logged and the script
        // continues.
        if (shot.isEmpty()) {
            platform::Log::write("[Warning] Script line " + std::to_string(step.line) + ": no GPU, no screenshot");
            break;
        }
        for (std::size_t i = 3; i < shot.pixels.size(); i += 4)
            shot.pixels[i] = 255;  // the back buffer is opaque; its alpha channel says nothing
        try {
            platform::FileSystem::writeFileAtomic(outputPath(step.text), platform::ImageCodec::encodePng(shot));
        } catch (const std::exception& e) {
            platform::Log::write("[Warning] Could not write screenshot: " + std::string(e.what()));
        }
        break;
    }
    case Action::Texts:
        // What a frame shows is what is read: one that was not drawn is drawn now.
        if (!framework_.drawsFrames())
            framework_.render();
        writeTexts(outputPath(step.text));
        break;
    case Action::Counts:
        writeCounts(outputPath(step.text));
        break;
    case Action::Quit:
        // setOnQuit() may have been given an empty function, and calling one would throw.
        if (onQuit_)
            onQuit_();
        break;
    }
}

} // namespace display
