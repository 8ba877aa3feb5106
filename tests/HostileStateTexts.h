#pragma once

// Stored state texts from damaged or hostile projects, shared by the processor
// tests, the tests through the built module and the Windows tests: each must
// be ignored with the current state kept, and must neither crash nor freeze
// the host. Texts only: each test wraps them in its own "VC2!" blob.

#include "engine/StateTextChecks.h"
#include "tests/StateTextsAtTheBounds.h"

#include <string>
#include <vector>

namespace state_test
{
// The state every case is loaded over: heat 73 % and a 512-pixel window.
inline const std::string keptStateText =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMS uiSize=\"512\"><PARAM id=\"heat\" value=\"73.0\"/></PARAMS>";

// A "PARAMS" root with a chain of "a" elements inside it, depth levels in all
// with the root, and (when closed) a heat child of 20 after the chain.
inline std::string nestedText (int depth, bool closed)
{
    std::string text = "<PARAMS uiSize=\"300\">";

    for (int level = 2; level <= depth; ++level)
        text += "<a>";

    if (! closed)
        return text;

    for (int level = 2; level <= depth; ++level)
        text += "</a>";

    return text + "<PARAM id=\"heat\" value=\"20\"/></PARAMS>";
}

inline std::vector<NamedText> hostileStateTexts()
{
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
    const std::string heat20 = "<PARAM id=\"heat\" value=\"20\"/>";

    std::vector<NamedText> texts {
        // Entities a document type declaration defines: unbounded recursion,
        // unbounded growth, and the declaration alone.
        { "recursive entity",
          "<!DOCTYPE r [<!ENTITY a \"X&a;\">]><PARAMS><PARAM id=\"heat\" value=\"&a;\"/></PARAMS>" },
        { "growing entity",
          "<!DOCTYPE r [<!ENTITY e \"ab;c&x;\">]><PARAMS><PARAM id=\"heat\" value=\"&e;\"/></PARAMS>" },
        { "declared entity", "<!DOCTYPE r [<!ENTITY h \"20\">]><PARAMS><PARAM id=\"heat\" value=\"&h;\"/></PARAMS>" },
        { "document type after a comment", declaration + "<!-- x --><!DOCTYPE PARAMS><PARAMS>" + heat20 + "</PARAMS>" },
        // Nesting: 30,000 levels overflowed an 8 MB stack, 6,000 a 1 MB one.
        { "30,000 levels never closed", nestedText (30000, false) },
        { "6,000 levels closed", nestedText (6000, true) },
        { "one level past the limit", nestedText (maximumStateTextNesting + 1, true) },
        // A repeated attribute: the live value is the first, the saved one the last.
        { "repeated attributes",
          "<PARAMS uiSize=\"600\" uiSize=\"300\"><PARAM id=\"heat\" value=\"80.0\" value=\"5.0\"/></PARAMS>" },
        { "repeated heat value", "<PARAMS><PARAM id=\"heat\" value='80' value = \"5\"/></PARAMS>" },
        // Binary data (JUCE's "base64:" attributes) announcing a size its data
        // cannot fill: JUCE allocated it first (a crash, or 10 s and 10 GB).
        { "binary value of negative size", "<PARAMS base64:x=\"-1.AAAA\">" + heat20 + "</PARAMS>" },
        { "binary value of 2 GB", "<PARAMS base64:x=\"2147483647.A\">" + heat20 + "</PARAMS>" },
        { "binary value with text for its size", "<PARAM id=\"heat\" base64:id=\"66666666666666<x>`P66.66\"/>" },
        // The same through references JUCE's reader reads as the '.'.
        { "binary value of 2 GB, its '.' a reference", "<PARAMS base64:x=\"2147483647&#46;A\">" + heat20 + "</PARAMS>" },
        { "binary value of 2 GB, its '.' a long hex reference",
          "<PARAMS base64:x=\"2147483647&#x0000002E0;A\">" + heat20 + "</PARAMS>" },
        { "binary value of 2 GB, its '.' a reference past 32 bits",
          "<PARAMS base64:x=\"2147483647&#4294967342;A\">" + heat20 + "</PARAMS>" },
        { "binary value with a reference in its data", "<PARAMS base64:x=\"3.&amp;AAA\">" + heat20 + "</PARAMS>" },
        // References to entities nobody defined.
        { "undefined entity", "<PARAMS><PARAM id=\"heat\" value=\"&x;\"/></PARAMS>" },
        { "predefined entity in capitals", "<PARAMS note=\"&AMP;\">" + heat20 + "</PARAMS>" },
        { "undefined entity in text", "<PARAMS>" + heat20 + "&nbsp;</PARAMS>" },
        { "bare ampersand", "<PARAMS note=\"a & b\">" + heat20 + "</PARAMS>" },
        // Texts cut off, or with tags that do not match.
        { "cut after the root's name", declaration + "<PARAM" },
        { "cut inside the root's tag", declaration + "<PARAMS uiSize=\"600\"" },
        { "cut after an equals sign", declaration + "<PARAMS uiSize=" },
        { "cut inside the end tag", declaration + "<PARAMS uiSize=\"600\">" + heat20 + "</PARAMS" },
        { "end tag of another name", "<PARAMS uiSize=\"600\">" + heat20 + "</PARAM>" },
        { "crossed end tags", "<PARAMS><a><b></a></b>" + heat20 + "</PARAMS>" },
        { "unquoted attribute value", "<PARAMS uiSize=600>" + heat20 + "</PARAMS>" },
        // UTF-8 that is not in its one valid form. JUCE's reader took an
        // overlong '2' in a name, and the next save wrote a text it refused.
        { "overlong form in a name", "<PARAMS uiSize=\"600\"><PAR\xc0\xb2 id=\"heat\" value=\"20\"/></PARAMS>" },
        { "overlong form in a value", "<PARAMS uiSize=\"6\xe0\x80\xb0\">" + heat20 + "</PARAMS>" },
        { "encoded surrogate", "<PARAMS note=\"\xed\xa0\x80\">" + heat20 + "</PARAMS>" },
        { "code point above U+10FFFF", "<PARAMS note=\"\xf4\x90\x80\x80\">" + heat20 + "</PARAMS>" },
    };

    // One step past each bound on what a text may hold.
    for (auto& text : textsPastTheBounds())
        texts.push_back (std::move (text));

    return texts;
}
} // namespace state_test
