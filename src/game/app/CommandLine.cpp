/*
 * Turns argument strings into CommandLineOptions through one table, whose entries hold an option's
 * name, how it takes a value, its usage text and a function that checks and stores the value.
 * parse looks each argument up in the table, works out its value and hands it to that function;
 * usage prints the same entries in table order. Bad input leaves through fail, which throws, so a
 * caller gets either a complete result or a CommandLineError. Rules that involve two options are
 * checked after the last argument, so their order on the command line does not matter.
 */
#include "game/app/CommandLine.h"

#include "game/app/AutoPlayer.h"
#include "game/menu/Menu.h"
#include "game/menu/PanelRegistry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace game {

namespace {

using KnownSetting = std::function<bool(std::string_view key)>;

// Decides where parse looks for a value. None rejects "=" altogether, Required accepts "=" or else
// consumes the next argument, and OnlyAfterEquals may stand bare and never consumes the next
// argument.
enum class Value { None, Required, OnlyAfterEquals };

struct Option {
    const char* name;
    Value value;
    const char* argument;  // as the usage shows it
    std::string help;
    // Gets the value after parse has separated it from the name; it is empty for an option written
    // without one. It must check before it stores, and reports a bad value through fail.
    std::function<void(CommandLineOptions& options, const std::string& value, const KnownSetting& isKnownSetting)> apply;
};

// Being noreturn, it lets callers use the checked value straight after the test, with no return or
// else branch.
[[noreturn]] void fail(const std::string& message)
{
    throw CommandLineError(message);
}

// Gives the fewest digits that read back as the same double, so a limit of 0.1 prints as "0.1" and
// 16384 without trailing zeros. std::to_string would print six decimals.
std::string shortest(double value)
{
    // The shortest form of a double needs at most 24 characters, so to_chars cannot run out of
    // room and its error code is not looked at.
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// Reads the whole text as one finite number within min and max, both included. With whole set, a
// fraction is refused too, which lets callers convert the result to int without losing anything.
double number(const char* option, const std::string& text, double min, double max, bool whole = false)
{
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "320px" parses as 320 and only the
    // end check refuses it. It also accepts "inf" and "nan"; a NaN compares false with both
    // limits, so the isfinite test has to catch it.
    if (error != std::errc() || text.empty() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < min || value > max || (whole && value != std::floor(value)))
        fail(std::string(option) + " takes " + (whole ? "a whole number" : "a number") + " from " + shortest(min) +
             " to " + shortest(max) + ", not \"" + text + "\"");
    return value;
}

// Keeps empty parts: "800x" split at 'x' gives "800" and "", and an empty text gives one empty
// part. Callers rely on this to notice a missing piece instead of having it dropped silently.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// Checks only the characters, not whether the language exists. The empty test matters because
// all_of is true for an empty range, and "fr-FR,,nl-NL" would otherwise pass with its empty middle
// part.
bool isLanguageTag(const std::string& tag)
{
    return !tag.empty() && std::all_of(tag.begin(), tag.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

void requireText(const char* option, const std::string& value, const char* what)
{
    if (value.empty())
        fail(std::string(option) + " takes " + what);
}

// The panels a developer may open from the command line: every panel of the registry
// but the start panel, which is there anyway.
std::vector<std::string> panelNames()
{
    std::vector<std::string> names = PanelRegistry::names();
    std::erase(names, Menu::START_PANEL);
    return names;
}

// Gives "a, b, c" for a message or help text, and an empty string for no names.
std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// Stands in a help text for the panels registered when the usage is asked for: the
// table is made once, and panels may register after that.
constexpr std::string_view kPanelNames = "{panels}";

const std::vector<Option>& table()
{
    // Built on the first call and shared by parse and usage afterwards. Its order is the order of
    // the help text.
    static const std::vector<Option> options = {
        {"--data-dir", Value::Required, "DIR", "device root: storage, cache and temp below it",
         [](CommandLineOptions& o, const std::string& v, const KnownSetting&) {
             requireText("--data-dir", v, "a directory");
             o.dataDir = v;
         }},
        {"--set", Value::Required, "KEY=VALUE", "override a setting (albumServer, analyticsUrlFormat, ...)",
         [](CommandLineOptions& o, const std::string& v, const KnownSetting& known) {
             // Only the first "=" separates key from value, so the value may contain more of them,
             // as a URL with a query does. A position of 0 means the key is missing; an empty
             // value after the "=" is accepted.
             std::size_t equals = v.find('=');
             if (equals == std::string::npos || equals == 0)
                 fail("--set takes KEY=VALUE, not \"" + v + "\"");
             // An empty function object turns the key check off; calling it would throw
             // std::bad_function_call.
             if (known && !known(std::string_view(v).substr(0, equals)))
                 fail("--set: there is no setting \"" + v.substr(0, equals) + "\"");
             // Appended rather than assigned, so --set can be repeated. The same key given twice
             // stays in the list twice, in order.
             o.settings.push_back(v);
         }},
        {"--lang", Value::Required, "LIST", "preferred languages, e.g. fr-FR,nl-NL",
         [](CommandLineOptions& o, const std::string& v, const KnownSetting&) {
             std::vector<std::string> languages = split(v, ',');
             if (!std::all_of(languages.begin(), languages.end(), isLanguageTag))
                 fail("--lang takes language tags separated by commas, not \"" + v + "\"");
             o.languages = languages;
         }},
        {"--screen", Value::Required, "WxH", "the screen in pixels (the window's size)",
         [](CommandLineOptions& o, const std::string& v, const KnownSetting&) {
             std::vector<std::string> sides = split(v, 'x');
             // "800x600" gives two sides and "800x600x2" three. "800x" also gives two, and number
             // then refuses the empty second one.
             if (sides.size() != 2)
                 fail("--screen takes WIDTHxHEIGHT in pixels, not \"" + v + "\"");
             o.screenWidth = int(number("--screen", sides[0], 16, 16384, true));
             o.screenHeight = int(number("--screen", sides[1], 16, 16384, true));
         }},
        {"--dpi", Value::Required, "N", "the screen's dots per inch",
         [](CommandLineOptions& o, const std::string& v, const KnownSetting&) { o.dpi = number("--dpi", v, 10, 2000); }},
        {"--device", Value::Required, "phone|tablet|ipad|desktop", "the kind of device the game plays on",
         [](CommandLineOptions& o, const std::string& v, const KnownSetting&) {
             auto kind = platform::Device::kindFromName(v);
             if (!kind)
                 fail("--device takes phone, tablet, ipad or desktop, not \"" + v + "\"");
             o.device = *kind;
         }},
        {"--game-services", Value::Required, "none|folder:DIR", "the device's game services",
         [](CommandLineOptions& o, const std::string& v, const KnownSetting&) {
             // "folder:" is 7 characters long, so a size above 7 means that at least one character
             // of a directory follows.
             if (v != "none" && !(v.starts_with("folder:") && v.size() > 7))
                 fail("--game-services takes none or folder:DIR, not \"" + v + "\"");
             o.gameServices = v;
         }},
        {"--player", Value::Required, "ID[:ALIAS]", "the player signed in to the game services",
         [](CommandLineOptions& o, const std::string& v, const KnownSetting&) {
             platform::GameServicePlayer player = platform::GameServicePlatform::playerFromArgument(v);
             if (player.id.empty())
                 fail("--player takes ID[:ALIAS], not \"" + v + "\"");
             o.player = player;
         }},
        {"--headless", Value::None, "", "no window: an offscreen GL context",
         [](CommandLineOptions& o, const std::string&, const KnownSetting&) { o.headless = true; }},
        {"--draw-every-frame", Value::None, "", "headless on the virtual clock, draw every frame, not only those read",
         [](CommandLineOptions& o, const std::string&, const KnownSetting&) { o.drawEveryFrame = true; }},
        {"--virtual-time", Value::OnlyAfterEquals, "[=FPS]", "frames and timers on a virtual clock (60 frames a second)",
         [](CommandLineOptions& o, const std::string& v, const KnownSetting&) {
             // An empty value can only mean the bare option here, because parse has already
             // refused "--virtual-time=". So --virtual-time gives 60 and --virtual-time=30 gives
             // 30.
             o.virtualTimeFps = v.empty() ? CommandLine::kDefaultVirtualFps : number("--virtual-time", v, 1, 1000);
         }},
        {"--exit-after", Value::Required, "SECONDS", "quit after that time on the loop clock",
         [](CommandLineOptions& o, const std::string& v, const KnownSetting&) {
             o.exitAfterSeconds = number("--exit-after", v, 0, 1e7);
         }},
        {"--script", Value::Required, "FILE", "timed input: JSON lines of taps, swipes, keys, waits, screenshots",
         [](CommandLineOptions& o, const std::string& v, const KnownSetting&) {
             requireText("--script", v, "a file");
             o.script = v;
         }},
        {"--log", Value::Required, "FILE", "the game's log lines, into this file as well",
         [](CommandLineOptions& o, const std::string& v, const KnownSetting&) {
             requireText("--log", v, "a file");
             o.logFile = v;
         }},
        {"--play-level", Value::Required, "IMAGE_INDEX", "play one level of that album image, then an empty screen",
         [](CommandLineOptions& o, const std::string& v, const KnownSetting&) {
             // The range and the whole-number check come before the cast, so the value fits an int
             // exactly.
             o.playLevel = int(number("--play-level", v, 0, 1e6, true));
         }},
        {"--mode", Value::Required, "classic|zen|bonus", "the mode of --play-level (the chosen one unless given)",
         [](CommandLineOptions& o, const std::string& v, const KnownSetting&) {
             // Maps the word the user types to the mode ID kept in the options: "zen" is stored as
             // "modeZen".
             static const std::pair<const char*, const char*> modes[] = {
                 {"classic", "modeClassic"}, {"zen", "modeZen"}, {"bonus", "modeBonus"}};
             for (const auto& [name, id] : modes)
                 if (v == name) {
                     o.mode = id;
                     return;
                 }
             fail("--mode takes classic, zen or bonus, not \"" + v + "\"");
         }},
        {"--panel", Value::Required, "NAME", "open this menu panel after start-up: " + std::string(kPanelNames),
         [](CommandLineOptions& o, const std::string& v, const KnownSetting&) {
             // The registry is read when the option is applied, so a panel is accepted only if it
             // was registered before parse reached this argument.
             std::vector<std::string> names = panelNames();
             if (std::find(names.begin(), names.end(), v) == names.end())
                 fail("--panel takes one of " + joined(names) + ", not \"" + v + "\"");
             o.panel = v;
         }},
        {"--autoplay", Value::OnlyAfterEquals, "[=SKILL]", "a test player plays game after game (skill 0.1 to 3, 1: a good player)",
         [](CommandLineOptions& o, const std::string& v, const KnownSetting&) {
             // As with --virtual-time, empty means that the option stood alone, since parse
             // refuses "--autoplay=". The limits come from AutoPlayer, while the range in the help
             // text above is written by hand and has to follow them.
             o.autoplaySkill = v.empty() ? AutoPlayer::DEFAULT_SKILL
                                         : number("--autoplay", v, AutoPlayer::MIN_SKILL, AutoPlayer::MAX_SKILL);
         }},
        {"--check-options", Value::None, "", "only check the other options (a bad one: status 2)",
         [](CommandLineOptions& o, const std::string&, const KnownSetting&) { o.checkOnly = true; }},
        {"--help", Value::None, "", "this text",
         [](CommandLineOptions& o, const std::string&, const KnownSetting&) { o.help = true; }},
    };
    return options;
}

} // namespace

// Walks the arguments once, from left to right, and stops at the first error. An option given
// again overwrites its earlier value, except --set, which collects.
CommandLineOptions CommandLine::parse(const std::vector<std::string>& args, const KnownSetting& isKnownSetting)
{
    const std::vector<Option>& options = table();
    CommandLineOptions result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::size_t equals = arg.find('=');
        // Without "=" the position is npos and substr returns the whole argument. With it,
        // "--dpi=320" gives the name "--dpi", and "--set=a=b" gives "--set" with the value "a=b".
        std::string name = arg.substr(0, equals);
        auto option = std::find_if(options.begin(), options.end(), [&](const Option& o) { return name == o.name; });
        if (option == options.end())
            fail(arg.starts_with("-") ? "unknown option " + name : "unexpected argument \"" + arg + "\"");
        std::string value;
        if (equals != std::string::npos) {
            if (option->value == Value::None)
                fail(name + " takes no value");
            value = arg.substr(equals + 1);
            // A bare option and one with nothing after "=" would both reach apply as an empty
            // string. Refusing the second here lets the entries read empty as "use the default".
            if (option->value == Value::OnlyAfterEquals && value.empty())
                fail(name + "= needs a value after \"=\"");
        } else if (option->value == Value::Required) {
            if (i + 1 >= args.size())
                fail(name + " needs a value");
            // Moves the loop index past the value so that it is not read as an option. The
            // argument is taken as it stands, even when it starts with a dash: "--dpi --headless"
            // fails in number, not here.
            value = args[++i];
        }
        option->apply(result, value, isKnownSetting);
    }
    // gameServices starts out as "none", so this also catches --player given without any
    // --game-services.
    if (result.player && result.gameServices == "none")
        fail("--player needs game services to sign in to: --game-services folder:DIR");
    if (result.mode && !result.playLevel)
        fail("--mode is the mode of a single level: --play-level IMAGE_INDEX");
    if (result.panel && result.playLevel)
        fail("--panel opens a menu panel, which a single level (--play-level) hides");
    return result;
}

std::string CommandLine::usage()
{
    std::string text = "usage: quibly [options]\n";
    for (const Option& option : table()) {
        // Required options get a space before their argument, as in "--dpi N". The optional ones
        // carry their own "[=" and must follow the name directly, as in "--virtual-time[=FPS]".
        std::string left = std::string("  ") + option.name + (option.value == Value::Required ? " " : "") + option.argument;
        // Pads the left part to 38 columns, and always leaves at least two spaces before the help.
        // "  --dpi N" has 9 characters and grows to 38; the --device line has 36 and just fits. A
        // longer entry pushes its own help to the right instead of being cut.
        left.resize(std::max<std::size_t>(left.size() + 2, 38), ' ');
        std::string help = option.help;
        if (std::size_t at = help.find(kPanelNames); at != std::string::npos)
            help.replace(at, kPanelNames.size(), joined(panelNames()));
        text += left + help + "\n";
    }
    return text;
}

} // namespace game
