#pragma once

// Checks on a stored state's XML text, made before JUCE's XML reader sees it.
// That reader is lenient: it loads texts that are no well-formed XML (a tag cut
// off at the end, a repeated attribute, an unknown entity taken as its name),
// expands the entities of a document type declaration without bounds, and
// recurses once per level of nesting. A text refused here is ignored like any
// other unreadable state, and the current state is kept.

// The deepest element nesting a stored text may have, the root being level 1.
// The plug-in writes 2 levels (the root and its "PARAM" children); 256 is also
// the default limit of widely used hardened XML readers. JUCE's reader, and
// the trees built from its result, recurse once per level: the optimised
// Linux build needs about 320 bytes of stack a level (8 MB overflow at about
// 26,000 levels), the Windows build about 400 (a host's usual 1 MB main-thread
// stack overflows at about 2,600). At this limit a load needs about 100 KB,
// a tenth of the smaller stack.
constexpr int maximumStateTextNesting = 256;

// Whether a stored text can be given to JUCE's XML reader. The text is the
// first length bytes, or the bytes before a zero byte among them, which is
// where the reader stops. It must be valid UTF-8, and as far as the reader
// reads it (up to the end of the root element) well-formed XML in these
// respects, within two limits of this plug-in's own (nesting depth, and
// binary values JUCE can decode safely):
// - before the root only white space, comments and processing instructions
//   (the XML declaration among them), no document type declaration;
// - every start tag closed by ">" or "/>", with attribute values in quotes
//   and no attribute name repeated in one tag;
// - every value of an attribute named "base64:..." (JUCE's form of binary
//   data) holding no reference and, if it holds a '.', a byte count in
//   decimal digits before it that the characters after it can hold;
// - every element closed by an end tag of the same name, at most
//   maximumStateTextNesting levels deep;
// - every "&" in an attribute value or in text starting one of the five
//   predefined entities (amp, lt, gt, quot, apos) or a decimal or hex
//   character reference, closed by ";";
// - comments, CDATA sections and processing instructions before the root
//   closed; no processing instruction inside the root, where JUCE's reader can
//   loop forever.
// Names are read as JUCE's reader reads them (letters, digits and "_-:."), so
// the names compared here are the ones it stores. What follows the root is
// never read and is not checked. The cost is linear in the length of the text
// (up to sorting each tag's attribute names).
bool stateTextIsSafeToParse (const char* text, int length);
