#pragma once

#include <string>
#include <string_view>

#include "runner/format/junit/xml_chars.hpp"

namespace runner::junit {

// Captured output as CDATA on one line: reduced to what XML can carry (xml_chars), "]]>" and
// "<?" split across sections, every run of line feeds moved out between sections as "&#xA;"
// each. "x\ny" gives "<![CDATA[x]]>&#xA;<![CDATA[y]]>". Writes through out(piece) as it reads,
// allocating nothing, so signal handlers may use it.
template <typename Out>
void cdata_to(std::string_view output, Out&& out) {
    out("<![CDATA[");
    bool in_line_feeds = false;
    // The "]" just before, and whether a "<" was: the starts of "]]>" and "<?".
    int closing_brackets = 0;
    bool after_less_than = false;
    for_each_xml_char(output, [&](std::string_view character) {
        if (character == "\n") {
            if (!in_line_feeds) {
                out("]]>");
                in_line_feeds = true;
            }
            out("&#xA;");
            closing_brackets = 0;
            after_less_than = false;
            return;
        }
        if (in_line_feeds) {
            out("<![CDATA[");
            in_line_feeds = false;
        }
        // "]]>" becomes "]]]]><![CDATA[>" and "<?" becomes "<]]><![CDATA[?": the "]]" and "<"
        // are out already.
        if ((character == ">" && closing_brackets >= 2) || (character == "?" && after_less_than)) {
            out("]]><![CDATA[");
        }
        out(character);
        closing_brackets = character == "]" ? closing_brackets + 1 : 0;
        after_less_than = character == "<";
    });
    if (in_line_feeds) {
        out("<![CDATA[");
    }
    out("]]>");
}

// The same CDATA as one text.
std::string as_cdata(std::string_view output);

}  // namespace runner::junit
