#pragma once
#include <string>

namespace qevkit {

// Where the program's parts lie under its prefix, as the build was
// configured to install them (GNU install folders, relative to the prefix or
// absolute). The build folder holds the same layout, with the program in
// <build>/src, so a program started from it finds what an installed one does.
struct InstallLayout {
    std::string binDir;
    std::string libexecDir;
    std::string dataDir;
    std::string libDir;

    // The folders this build installs to.
    static InstallLayout configured();

    // The prefix of the program in `programFolder`: as many folders up as
    // `binDir` is deep.
    std::string prefixOf(const std::string& programFolder) const;
    // <prefix>/<dataDir>/vantorel: the installed resources.
    std::string resourceFolder(const std::string& prefix) const;
    // <prefix>/<libexecDir>/vantorel: the helper programs.
    std::string helperFolder(const std::string& prefix) const;
    // <prefix>/<libDir>/vantorel: the modules the program opens when a
    // feature is first used.
    std::string moduleFolder(const std::string& prefix) const;
};

}  // namespace qevkit
