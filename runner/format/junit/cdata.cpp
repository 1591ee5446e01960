#include "runner/format/junit/cdata.hpp"

#include "runner/format/junit/xml_chars.hpp"

namespace runner::junit {

namespace {

// Replaces every occurrence of `from`, scanning left to right; replacements are not rescanned.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t found = text.find(from); found != std::string_view::npos;
         found = text.find(from, start)) {
        out += text.substr(start, found - start);
        out += to;
        start = found + from.size();
    }
    out += text.substr(start);
    return out;
}

// Closes the section before a run of line feeds and opens one after it, so consecutive line
// feeds leave no empty sections between them. Collapsing only our own empty sections (rather
// than every "<![CDATA[]]>" afterwards) keeps output that itself ends in "<![CDATA[" before a
// line feed intact.
std::string move_line_feeds_out(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '\n') {
            out += text[i++];
            continue;
        }
        out += "]]>";
        while (i < text.size() && text[i] == '\n') {
            out += "&#xA;";
            ++i;
        }
        out += "<![CDATA[";
    }
    return out;
}

}  // namespace

std::string as_cdata(std::string_view output) {
    std::string text = xml_chars(output);
    text = replace_all(text, "]]>", "]]]]><![CDATA[>");
    text = replace_all(text, "<?", "<]]><![CDATA[?");
    return "<![CDATA[" + move_line_feeds_out(text) + "]]>";
}

}  // namespace runner::junit
