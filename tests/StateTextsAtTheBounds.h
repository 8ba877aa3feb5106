#pragma once

// Stored state texts around the bounds on what a text may hold
// (engine/StateTextChecks.h), made here rather than stored: texts exactly at
// each bound, which load as they always did; texts one step past a bound,
// which are ignored (hostileStateTexts() holds them); the large texts that
// froze a host for seconds to minutes; and the costliest texts within the
// bounds, which the benchmarks time.

#include "engine/StateTextChecks.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace state_test
{
inline const std::string stateDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
inline const std::string heatChild20 = "<PARAM id=\"heat\" value=\"20\"/>";

// The items of paramsText with nothing added: the root, its "uiSize", the
// heat child, its "id" and its "value".
constexpr int itemsOfParamsText = 5;

// A "PARAMS" root with uiSize 300 and the given further attributes, holding
// the given content and then the heat child of 20.
inline std::string paramsText (const std::string& rootAttributes, const std::string& content)
{
    return stateDeclaration + "<PARAMS uiSize=\"300\"" + rootAttributes + ">" + content + heatChild20 + "</PARAMS>";
}

inline std::string repeated (const std::string& piece, int count)
{
    std::string text;
    text.reserve (piece.size() * static_cast<size_t> (count));

    for (int i = 0; i < count; ++i)
        text += piece;

    return text;
}

// count attributes a0="1", a1="1", ..., each after a space.
inline std::string numberedAttributes (int count)
{
    std::string text;

    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string (i) + "=\"1\"";

    return text;
}

// A name of the given length (at least 7) that differs from the others made
// here only in its last six characters, later indices sorting first: the
// names JUCE's string pool takes longest to tell apart.
inline std::string similarName (int index, int length)
{
    const auto digits = std::to_string (1000000 + 999999 - index).substr (1);
    return "n" + std::string (static_cast<size_t> (length) - 7, 'q') + digits;
}

// A content of the given length in bytes: one comment.
inline std::string commentOfLength (size_t length)
{
    return "<!--" + std::string (length - 7, 'x') + "-->";
}

// Children holding count items in all: elements with one attribute each, and
// one without if count is odd.
inline std::string childrenOfItems (int count)
{
    return repeated ("<c a=\"1\"/>", count / 2) + (count % 2 != 0 ? "<c/>" : "");
}

inline const std::string longestName = similarName (0, maximumStateTextNameBytes);

// A text exactly at one bound, and a property of the root it loads with (its
// value in UTF-8).
struct TextAtBound
{
    std::string name;
    std::string text;
    std::string property;
    std::string value;
};

inline std::vector<TextAtBound> textsAtTheBounds()
{
    const auto items = maximumStateTextItems;
    const auto references = maximumStateTextReferences;
    const auto longestValue = static_cast<size_t> (maximumStateTextValueBytes);

    const auto longestText = [] {
        const auto withoutPadding = paramsText ("", "").size();
        return paramsText ("", commentOfLength (static_cast<size_t> (maximumStateTextBytes) - withoutPadding));
    }();

    // Half the references written as such, half as characters JUCE's writer
    // escapes, the rest of the value plain: each of the two counts as 10 bytes.
    const auto plainPart = longestValue - 10 * static_cast<size_t> (references);
    const auto mixedValue = repeated ("&lt;", references / 2) + repeated ("\xc3\xa9", references / 2) + std::string (plainPart, 'v');

    return {
        { "text of the longest length", longestText, "uiSize", "300" },
        { "as many elements and attributes as allowed", paramsText ("", childrenOfItems (items - itemsOfParamsText)), "uiSize", "300" },
        { "CDATA sections among as many items as allowed",
          paramsText ("", childrenOfItems (items - itemsOfParamsText - 2) + "<![CDATA[x]]><![CDATA[x]]>"), "uiSize", "300" },
        { "as many distinct element names as allowed",
          paramsText ("", [&] {
              std::string names;
              for (int i = 0; i < items - itemsOfParamsText; ++i)
                  names += "<n" + std::to_string (i) + "/>";
              return names;
          }()),
          "uiSize", "300" },
        { "as many attributes as allowed on the root",
          paramsText (numberedAttributes (maximumStateTextAttributesPerElement), ""), "a63", "1" },
        { "as many attributes as allowed on the heat element",
          stateDeclaration + "<PARAMS uiSize=\"300\"><PARAM id=\"heat\" value=\"20\""
              + numberedAttributes (maximumStateTextAttributesPerElement - 1) + "/></PARAMS>",
          "uiSize", "300" },
        { "names of the longest length", paramsText (" " + longestName + "=\"5\"", "<" + longestName + "/>"), longestName, "5" },
        { "value of the longest length", paramsText (" note=\"" + std::string (longestValue, 'v') + "\"", ""), "note",
          std::string (longestValue, 'v') },
        { "as many references as allowed", paramsText (" note=\"" + repeated ("&amp;", references) + "\"", ""), "note",
          std::string (static_cast<size_t> (references), '&') },
        { "as many of the largest character references as allowed",
          paramsText (" note=\"" + repeated ("&#x10FFFF;", references) + "\"", ""), "note", repeated ("\xf4\x8f\xbf\xbf", references) },
        { "as many characters JUCE escapes as allowed", paramsText (" note='" + repeated ("\"", references) + "'", ""), "note",
          std::string (static_cast<size_t> (references), '"') },
        { "references and escaped characters filling a value", paramsText (" note=\"" + mixedValue + "\"", ""), "note",
          repeated ("<", references / 2) + repeated ("\xc3\xa9", references / 2) + std::string (plainPart, 'v') },
    };
}

struct NamedText
{
    std::string name;
    std::string text;
};

// Texts one step past a bound, each otherwise a state that would load.
inline std::vector<NamedText> textsPastTheBounds()
{
    const auto items = maximumStateTextItems;
    const auto references = maximumStateTextReferences;
    const auto longestValue = static_cast<size_t> (maximumStateTextValueBytes);
    const auto tooLongName = similarName (0, maximumStateTextNameBytes + 1);

    const auto tooLongText = [] {
        const auto withoutPadding = paramsText ("", "").size();
        return paramsText ("", commentOfLength (static_cast<size_t> (maximumStateTextBytes) + 1 - withoutPadding));
    }();

    return {
        { "text one byte too long", tooLongText },
        { "one element too many", paramsText ("", childrenOfItems (items - itemsOfParamsText) + "<c/>") },
        { "one attribute too many", paramsText ("", childrenOfItems (items - itemsOfParamsText - 1) + "<c a=\"1\"/>") },
        { "one CDATA section too many",
          paramsText ("", childrenOfItems (items - itemsOfParamsText - 2) + "<![CDATA[x]]><![CDATA[x]]><![CDATA[x]]>") },
        { "one attribute too many on the root", paramsText (numberedAttributes (maximumStateTextAttributesPerElement + 1), "") },
        { "one attribute too many on the heat element",
          stateDeclaration + "<PARAMS uiSize=\"300\"><PARAM id=\"heat\" value=\"20\""
              + numberedAttributes (maximumStateTextAttributesPerElement) + "/></PARAMS>" },
        { "element name one byte too long", paramsText ("", "<" + tooLongName + "/>") },
        { "attribute name one byte too long", paramsText (" " + tooLongName + "=\"5\"", "") },
        { "value one byte too long", paramsText (" note=\"" + std::string (longestValue + 1, 'v') + "\"", "") },
        { "references and escaped characters overfilling a value",
          paramsText (" note=\"" + repeated ("&lt;", references / 2) + repeated ("\xc3\xa9", references / 2)
                          + std::string (longestValue - 10 * static_cast<size_t> (references) + 1, 'v') + "\"",
                      "") },
        { "one reference too many", paramsText (" note=\"" + repeated ("&amp;", references + 1) + "\"", "") },
        { "one reference too many between elements", paramsText ("", repeated ("&lt;", references + 1)) },
        { "one character JUCE escapes too many", paramsText (" note='" + repeated ("\"", references + 1) + "'", "") },
        { "one character beyond ASCII too many", paramsText (" note=\"" + repeated ("\xe2\x82\xac", references + 1) + "\"", "") },
    };
}

// Room the plug-in keeps for what it may write into a loaded tree: a heat
// value of up to 24 characters on the heat child (the stored "20" grows by
// 22), and a window width on a root without one.
constexpr size_t heatValueGrowth = 22;

// Plain attributes f0, f1, ... (at most ten) whose text adds up to exactly
// the given number of bytes, no value longer than a value may be.
inline std::string fillerAttributes (size_t bytes)
{
    const size_t head = std::string (" f0=\"\"").size();
    const auto count = bytes / (static_cast<size_t> (maximumStateTextValueBytes) + head) + 1;
    const auto valueBytes = bytes - head * count;
    std::string attributes;

    for (size_t i = 0; i < count; ++i)
        attributes += " f" + std::to_string (i) + "=\"" + std::string (valueBytes / count + (i == 0 ? valueBytes % count : 0), 'v') + "\"";

    return attributes;
}

// A text within every bound from which the plug-in would save a state past
// one, and its neighbour a step back, whose saved state sits exactly at it.
struct TextSavedAtABound
{
    std::string name;
    std::string savedPast;
    std::string savedAt;
};

inline std::vector<TextSavedAtABound> textsSavedAtTheBounds()
{
    const auto longest = static_cast<size_t> (maximumStateTextBytes);

    // Each '^' is written as "&#94;", 4 bytes more.
    const int carets = 4000;
    const auto withCarets = [&] (size_t length) {
        const auto bare = paramsText (" note=\"" + std::string (static_cast<size_t> (carets), '^') + "\"", "");
        return paramsText (" note=\"" + std::string (static_cast<size_t> (carets), '^') + "\"" + fillerAttributes (length - bare.size()), "");
    };
    const auto caretsSavedAt = longest - 4 * static_cast<size_t> (carets) - heatValueGrowth;

    // JUCE writes its declaration and a space before the root.
    const auto withoutDeclaration = [&] (size_t length) {
        return paramsText (fillerAttributes (length - paramsText ("", "").size() + stateDeclaration.size()), "").substr (stateDeclaration.size());
    };
    const auto undeclaredSavedAt = longest - stateDeclaration.size() - heatValueGrowth;

    // The plug-in adds a heat child (3 items) to a tree without one, and the
    // editor a window width (1 item) to a root without one.
    const auto items = maximumStateTextItems;
    const auto withoutHeatChild = [&] (int numItems) {
        return stateDeclaration + "<PARAMS uiSize=\"300\">" + childrenOfItems (numItems - 2) + "</PARAMS>";
    };
    const auto withoutWidth = [&] (int numItems) {
        return stateDeclaration + "<PARAMS>" + childrenOfItems (numItems - 4) + heatChild20 + "</PARAMS>";
    };

    return {
        { "characters JUCE escapes, in a text near the longest length", withCarets (caretsSavedAt + 1), withCarets (caretsSavedAt) },
        { "no declaration, near the longest length", withoutDeclaration (undeclaredSavedAt + 1), withoutDeclaration (undeclaredSavedAt) },
        { "no heat child, near the item bound", withoutHeatChild (items - 2), withoutHeatChild (items - 3) },
        { "no window width, at the item bound", withoutWidth (items), withoutWidth (items - 1) },
    };
}

// The texts that froze a host: loading them, or every save after loading
// them, took seconds to minutes (and one 4 GB of memory). Each is made when
// asked for, as some are tens of megabytes.
struct TextMaker
{
    std::string name;
    std::function<std::string()> make;
};

inline std::vector<TextMaker> oversizedStateTexts()
{
    const auto inHeatValue = [] (const std::string& piece, int count) {
        return stateDeclaration + "<PARAMS uiSize=\"300\"><PARAM id=\"heat\" value=\"" + repeated (piece, count) + "\"/></PARAMS>";
    };

    return {
        { "heat element with 50,000 more attributes (539 KB)",
          [] { return stateDeclaration + "<PARAMS uiSize=\"300\"><PARAM id=\"heat\" value=\"20\"" + numberedAttributes (50000) + "/></PARAMS>"; } },
        { "100,000 attributes on the root (1.1 MB)", [] { return paramsText (numberedAttributes (100000), ""); } },
        { "2,097,152 &amp; in the heat value (10 MB)", [=] { return inHeatValue ("&amp;", 2097152); } },
        { "200,000 &#x10FFFF; in the heat value (2 MB)", [=] { return inHeatValue ("&#x10FFFF;", 200000); } },
        { "1,000,000 &#x10FFFF; in the heat value (10 MB)", [=] { return inHeatValue ("&#x10FFFF;", 1000000); } },
        { "5,200,000 small children (52 MB)", [] { return paramsText ("", repeated ("<c a=\"1\"/>", 5200000)); } },
        { "300,000 distinct element names (2.9 MB)", [] {
             std::string names;
             for (int i = 0; i < 300000; ++i)
                 names += "<n" + std::to_string (i) + "/>";
             return paramsText ("", names);
         } },
    };
}

// Elements named alike (see similarName) with the longest names, as many as
// the given items and bytes allow.
inline std::string elementsNamedAlike (int items, size_t room)
{
    std::string elements;

    for (int i = 0; i < items; ++i)
    {
        const auto element = "<" + similarName (i, maximumStateTextNameBytes) + "/>";

        if (elements.size() + element.size() > room)
            break;

        elements += element;
    }

    return elements;
}

// Elements of 63 attributes each (64 items) named alike with the longest
// names, as many as the given items and bytes allow.
inline std::string attributesNamedAlike (int items, size_t room)
{
    std::string elements;
    const auto perElement = maximumStateTextAttributesPerElement - 1;

    for (int element = 0; (element + 1) * (perElement + 1) <= items; ++element)
    {
        std::string tag = "<c";

        for (int i = 0; i < perElement; ++i)
            tag += " " + similarName (element * perElement + i, maximumStateTextNameBytes) + "=\"1\"";

        tag += "/>";

        if (elements.size() + tag.size() > room)
            break;

        elements += tag;
    }

    return elements;
}

// Values of the longest length (each reference counted as 10 bytes), as many
// as fit in the given bytes, sharing all the references a text may hold out
// among them at their ends, where each copies the longest value read so far.
inline std::string valuesEndingInReferences (size_t room)
{
    const auto markup = std::string ("<c v=\"\"/>").size();
    const auto longestValue = static_cast<size_t> (maximumStateTextValueBytes);
    const auto rawLength = [=] (int numValues) { return longestValue - 6 * static_cast<size_t> (maximumStateTextReferences / numValues); };

    int numValues = 1;

    while (static_cast<size_t> (numValues + 1) * (rawLength (numValues + 1) + markup) <= room)
        ++numValues;

    const auto references = maximumStateTextReferences / numValues;
    std::string values;

    for (int i = 0; i < numValues; ++i)
        values += "<c v=\"" + std::string (rawLength (numValues) - 4 * static_cast<size_t> (references), 'x')
                  + repeated ("&lt;", references) + "\"/>";

    return values;
}

// The costliest texts measured within the bounds, each filled up to the item
// or the length bound. JUCE's string pool compares names alike in all but
// their last bytes character by character; references at the end of a long
// value copy it once each.
inline std::vector<NamedText> costliestStateTexts()
{
    const auto room = static_cast<size_t> (maximumStateTextBytes) - paramsText ("", "").size();
    const auto items = maximumStateTextItems - itemsOfParamsText;

    // Two values (four items) in the room the names leave.
    const auto names = elementsNamedAlike (items - 4, room);

    return {
        { "elements named alike", paramsText ("", elementsNamedAlike (items, room)) },
        { "attributes named alike", paramsText ("", attributesNamedAlike (items, room)) },
        { "references at the ends of the longest values", paramsText ("", valuesEndingInReferences (room)) },
        { "elements named alike, then references at the ends of long values",
          paramsText ("", names + valuesEndingInReferences (room - names.size())) },
    };
}
} // namespace state_test
