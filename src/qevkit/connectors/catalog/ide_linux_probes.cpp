/*
 * Holds the Linux probe table: for each catalog id, the desktop entry names, home-relative paths
 * and binary paths where that product may show up, in the order detection tries them.
 * buildLinuxProbeTable writes the rows in catalog order, table() keeps them in a function-local
 * static built on first use, and probesFor hands a copy of one row's probes to the catalog
 * builder. Ids here are matched against catalog ids exactly, so a catalog id with no matching row
 * silently gets no probes.
 */
#include "qevkit/connectors/catalog/ide_linux_probes.h"

namespace qevkit {

namespace {

// Thin wrappers so the table reads as Linux places; each forwards to the IDEProbe factory of the
// same kind.
IDEProbe linuxApp(std::string desktopId) { return IDEProbe::app(std::move(desktopId)); }
IDEProbe linuxHome(std::string relative) { return IDEProbe::homePath(std::move(relative)); }
IDEProbe linuxBinary(std::string path) { return IDEProbe::binary(std::move(path)); }

// A JetBrains IDE: the desktop entries the Toolbox and the vendor's tarball
// write ("jetbrains-<name>"), then the Snap's and Flatpak's.
std::vector<IDEProbe> jetbrainsLinuxProbes(std::initializer_list<const char*> desktopIds) {
    // Each desktop id becomes an app probe in the order given; no home or binary probes are added
    // for these products.
    std::vector<IDEProbe> out;
    for (const char* id : desktopIds) out.push_back(linuxApp(id));
    return out;
}

// Within a row, the probe order is the detection order, so reordering a row changes which place is
// tried first. Binary paths are absolute or start with "~/", and home paths carry no leading
// slash. Row ids are string literals, so each row's string_view never dangles.
std::vector<IDELinuxProbeRow> buildLinuxProbeTable() {
    // Empty rows are kept so each catalog id still has a row; probesFor returns an empty list for
    // them just as for an unknown id.
    return {
        {"claude-code",
         {linuxHome(".claude"), linuxBinary("~/.npm-global/bin/claude"), linuxBinary("~/.local/bin/claude"),
          linuxBinary("/usr/local/bin/claude"), linuxBinary("/usr/bin/claude")}},
        {"codex",
         {linuxHome(".codex"), linuxBinary("~/.npm-global/bin/codex"), linuxBinary("~/.local/bin/codex"),
          linuxBinary("/usr/local/bin/codex"), linuxBinary("/usr/bin/codex")}},
        {"cursor",
         {linuxApp("cursor"), linuxHome(".cursor"), linuxBinary("~/.local/bin/cursor-agent"),
          linuxBinary("/usr/bin/cursor")}},
        {"gemini",
         {linuxHome(".gemini"), linuxBinary("~/.npm-global/bin/gemini"), linuxBinary("/usr/local/bin/gemini"),
          linuxBinary("/usr/bin/gemini")}},
        {"qwen-code", {linuxHome(".qwen"), linuxBinary("~/.npm-global/bin/qwen"), linuxBinary("/usr/local/bin/qwen")}},
        {"grok", {linuxHome(".grok"), linuxBinary("~/.local/bin/grok")}},
        {"kiro-cli", {linuxBinary("~/.local/bin/kiro-cli"), linuxBinary("/usr/bin/kiro-cli")}},
        {"kimi-code", {linuxHome(".kimi-code")}},
        {"zero", {linuxHome(".config/zero")}},
        {"devin", {linuxHome(".devin")}},
        {"antigravity", {linuxApp("antigravity"), linuxHome(".antigravity"), linuxHome(".gemini/antigravity")}},
        {"factory-ai", {linuxHome(".factory")}},
        {"cline", {linuxHome(".cline")}},
        {"copilot",
         {linuxHome(".copilot"), linuxBinary("~/.npm-global/bin/copilot"), linuxBinary("/usr/local/bin/copilot")}},
        {"vscode",
         {linuxApp("code"), linuxApp("code_code"), linuxApp("com.visualstudio.code"), linuxHome(".vscode"),
          linuxBinary("/usr/bin/code"), linuxBinary("/snap/bin/code")}},
        {"windsurf", {linuxApp("windsurf"), linuxHome(".windsurf"), linuxHome(".codeium")}},
        {"kiro", {linuxApp("kiro")}},
        {"vscodium",
         {linuxApp("codium"), linuxApp("codium_codium"), linuxApp("com.vscodium.codium"), linuxHome(".vscode-oss")}},
        {"trae", {linuxApp("trae"), linuxHome(".trae")}},
        {"void-editor", {linuxApp("void"), linuxHome(".void-editor")}},
        {"pearai", {linuxApp("pearai"), linuxHome(".pearai")}},
        {"positron", {linuxApp("positron"), linuxHome(".positron")}},
        {"vscode-copilot", {linuxApp("code"), linuxApp("code_code"), linuxApp("com.visualstudio.code")}},
        {"roo-code", {linuxHome(".roo")}},
        {"kilo", {linuxHome(".kilocode")}},
        {"continue", {linuxHome(".continue")}},
        {"augment", {linuxHome(".augment")}},
        {"amp", {linuxHome(".amp"), linuxHome(".config/amp")}},
        {"intellij-idea",
         jetbrainsLinuxProbes({"jetbrains-idea", "jetbrains-idea-ce", "intellij-idea-ultimate_intellij-idea-ultimate",
                               "intellij-idea-community_intellij-idea-community",
                               "com.jetbrains.IntelliJ-IDEA-Ultimate", "com.jetbrains.IntelliJ-IDEA-Community"})},
        {"pycharm",
         jetbrainsLinuxProbes({"jetbrains-pycharm", "jetbrains-pycharm-ce", "pycharm-professional_pycharm-professional",
                               "pycharm-community_pycharm-community", "com.jetbrains.PyCharm-Professional",
                               "com.jetbrains.PyCharm-Community"})},
        {"webstorm", jetbrainsLinuxProbes({"jetbrains-webstorm", "webstorm_webstorm", "com.jetbrains.WebStorm"})},
        {"goland", jetbrainsLinuxProbes({"jetbrains-goland", "goland_goland", "com.jetbrains.GoLand"})},
        {"rider", jetbrainsLinuxProbes({"jetbrains-rider", "rider_rider", "com.jetbrains.Rider"})},
        {"clion", jetbrainsLinuxProbes({"jetbrains-clion", "clion_clion", "com.jetbrains.CLion"})},
        {"phpstorm", jetbrainsLinuxProbes({"jetbrains-phpstorm", "phpstorm_phpstorm", "com.jetbrains.PhpStorm"})},
        {"rubymine", jetbrainsLinuxProbes({"jetbrains-rubymine", "rubymine_rubymine", "com.jetbrains.RubyMine"})},
        {"android-studio", jetbrainsLinuxProbes({"jetbrains-studio", "android-studio", "android-studio_android-studio",
                                                 "com.google.AndroidStudio"})},
        {"datagrip", jetbrainsLinuxProbes({"jetbrains-datagrip", "datagrip_datagrip", "com.jetbrains.DataGrip"})},
        {"rustrover", jetbrainsLinuxProbes({"jetbrains-rustrover", "rustrover_rustrover", "com.jetbrains.RustRover"})},
        // Xcode has no Linux build.
        {"xcode", {}},
        {"zed", {linuxApp("dev.zed.Zed"), linuxHome(".config/zed"), linuxBinary("~/.local/bin/zed")}},
        {"neovim",
         {linuxHome(".config/nvim"), linuxBinary("/usr/bin/nvim"), linuxBinary("/usr/local/bin/nvim"),
          linuxBinary("/snap/bin/nvim")}},
        {"vim", {linuxHome(".vim"), linuxHome(".vimrc"), linuxBinary("/usr/bin/vim")}},
        {"emacs",
         {linuxApp("emacs"), linuxHome(".emacs.d"), linuxHome(".config/emacs"), linuxBinary("/usr/bin/emacs")}},
        {"sublime-text", {linuxApp("sublime_text"), linuxBinary("/usr/bin/subl")}},
        // Nova has no Linux build.
        {"nova", {}},
        {"eclipse", {linuxApp("eclipse"), linuxApp("org.eclipse.Java"), linuxHome(".eclipse")}},
        {"opencode",
         {linuxHome(".config/opencode"), linuxHome(".local/share/opencode"), linuxBinary("~/.opencode/bin/opencode")}},
        {"aider", {linuxHome(".aider.conf.yml"), linuxBinary("~/.local/bin/aider")}},
        {"goose", {linuxHome(".config/goose"), linuxBinary("~/.local/bin/goose")}},
        {"ollama", {linuxHome(".ollama"), linuxBinary("/usr/local/bin/ollama"), linuxBinary("/usr/bin/ollama")}},
        // Claude Desktop has no Linux build.
        {"claude-desktop", {}},
    };
}

}  // namespace

// Built once on the first call; the returned span views that static vector, so it stays valid for
// the program's life.
std::span<const IDELinuxProbeRow> IDELinuxProbes::table() {
    static const std::vector<IDELinuxProbeRow> rows = buildLinuxProbeTable();
    return rows;
}

// Linear scan for the first row whose id is exactly equal. It returns a copy, so callers may
// change the result freely. An id with no row and a row with no probes both give an empty vector,
// and the caller cannot tell them apart.
std::vector<IDEProbe> IDELinuxProbes::probesFor(std::string_view id) {
    for (const IDELinuxProbeRow& row : table())
        if (row.id == id) return row.probes;
    return {};
}

}  // namespace qevkit
