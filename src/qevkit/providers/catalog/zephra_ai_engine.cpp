#include "qevkit/providers/catalog/zephra_ai_engine.h"

namespace qevkit::ZephraAIEngine {

namespace {
bool isAsciiAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool isModelIdTail(char c) {
    switch (c) {
        case '.':
        case '_':
        case ':':
        case '/':
        case '@':
        case '+':
        case '-': return true;
        default: return isAsciiAlnum(c);
    }
}
}  // namespace

// Checked by hand rather than with a pattern: every allowed character is
// ASCII, so bytes are characters, and the whole text must qualify (a pattern
// anchored with `$` would also accept a final line break).
bool isPlainModelID(std::string_view id) {
    if (id.empty() || id.size() > 128) return false;
    if (!isAsciiAlnum(id.front())) return false;
    for (char c : id.substr(1)) {
        if (!isModelIdTail(c)) return false;
    }
    return id.find("://") == std::string_view::npos;
}

}  // namespace qevkit::ZephraAIEngine
