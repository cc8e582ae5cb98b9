#pragma once
#include <string>
#include <string_view>

#include <unicode/unistr.h>

// Between UTF-8 text and ICU's strings; ill-formed bytes read as U+FFFD.
namespace qevkit::IcuUtf8 {

icu::UnicodeString unicode(std::string_view text);
std::string utf8(const icu::UnicodeString& text);

}  // namespace qevkit::IcuUtf8
