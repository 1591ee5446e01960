#pragma once

#include <string>
#include <string_view>

namespace runner::junit {

// Captured output as CDATA on one line: reduced to what XML can carry (xml_chars), "]]>" and
// "<?" split across sections, every run of line feeds moved out between sections as "&#xA;"
// each.
// "x\ny" gives "<![CDATA[x]]>&#xA;<![CDATA[y]]>".
std::string as_cdata(std::string_view output);

}  // namespace runner::junit
