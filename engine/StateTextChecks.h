#pragma once

// Checks on a stored state's XML text, made before JUCE's XML reader sees it.
// That reader is lenient: it loads texts that are no well-formed XML (a tag cut
// off at the end, a repeated attribute, an unknown entity taken as its name),
// expands the entities of a document type declaration without bounds, and
// recurses once per level of nesting. Its costs, and those of the tree made
// from its result and of writing that tree again, also grow faster than the
// text: each reference in an attribute value copies the value read so far,
// each name is looked up in JUCE's global string pool, and each attribute
// written is compared with those already written to its element. So what a
// text may hold is bounded as well. A text refused here is ignored like any
// other unreadable state, and the current state is kept.
//
// The plug-in writes about 100 bytes: a root with at most one attribute and a
// "PARAM" child with two. The bounds below sit far above that; within them the
// costliest texts measured load and save again in 10 to 20 ms (the costliest
// texts of tests/StateTextsAtTheBounds.h, timed by bench/StateBenchmark.cpp),
// where texts ten to a hundred times larger took seconds to minutes, and one
// 4 GB of memory.

// The deepest element nesting a stored text may have, the root being level 1.
// The plug-in writes 2 levels (the root and its "PARAM" children); 256 is also
// the default limit of widely used hardened XML readers. JUCE's reader, and
// the trees built from its result, recurse once per level: the optimised
// Linux build needs about 320 bytes of stack a level (8 MB overflow at about
// 26,000 levels), the Windows build about 400 (a host's usual 1 MB main-thread
// stack overflows at about 2,600). At this limit a load needs about 100 KB,
// a tenth of the smaller stack.
constexpr int maximumStateTextNesting = 256;

// The longest text, in bytes: what JUCE's reader reads and copies, up to the
// length field or the first zero byte, including what follows the root. Plain
// attribute values alone cost about 10 ms a megabyte to load and save again.
constexpr int maximumStateTextBytes = 256 * 1024;

// The most elements, attributes and CDATA sections a text may hold in all:
// JUCE's reader makes a node of each, and the tree an entry.
constexpr int maximumStateTextItems = 4096;

// These two can be passed by the state the plug-in saves from a text within
// 40 KB or 4 items of them: JUCE writes its declaration and up to 10 bytes
// for each character it escapes, and the plug-in adds a heat child and a
// window width to a tree without them. Such a text is refused when it is
// loaded (setStateInformation checks the state it could save), so that a
// project never holds a state it cannot load again.

// The most attributes on one element, not counting "uiSize" and "value": the
// plug-in adds those itself to a loaded tree that lacks them (the window size
// on the root, the heat value on its child), and what it saves must load
// again. JUCE's writer compares each attribute with those before it.
constexpr int maximumStateTextAttributesPerElement = 64;

// The longest element or attribute name, in bytes. Each name is looked up in
// JUCE's global string pool (a sorted array) by comparing it with about a
// dozen others, twice for a load and a save, so names alike in their first
// bytes cost time by their length: a text of 4,096 elements named alike took
// 10 ms to load and save again at 32 bytes a name, 15 ms at 64.
constexpr int maximumStateTextNameBytes = 32;

// The most references a text may hold ("&amp;", "&#233;" and the like, in
// attribute values and between elements), counting as one also each character
// of an attribute value that JUCE's writer writes as a reference (markup and
// control characters, "^", "`" and everything beyond ASCII), so that what
// JUCE saves from an accepted text is accepted again. JUCE's reader copies an
// attribute value read so far for each reference in it, and makes a string
// for each reference between elements.
constexpr int maximumStateTextReferences = 4096;

// The longest attribute value, in bytes, counting each reference and each
// character JUCE's writer turns into one as at least 10 bytes (the longest
// reference it writes, "&#1114111;"), so that the value JUCE saves again is
// no longer than this either. With the reference count it bounds what JUCE's
// reader copies for references.
constexpr int maximumStateTextValueBytes = 64 * 1024;

// Whether a stored text can be given to JUCE's XML reader. The text is the
// first length bytes, or the bytes before a zero byte among them, which is
// where the reader stops. It must be valid UTF-8, and as far as the reader
// reads it (up to the end of the root element) well-formed XML in these
// respects, within the limits above, and with binary values JUCE can decode
// safely:
// - before the root only white space, comments and processing instructions
//   (the XML declaration among them), no document type declaration;
// - every start tag closed by ">" or "/>", with attribute values in quotes
//   and no attribute name repeated in one tag;
// - every value of an attribute named "base64:..." (JUCE's form of binary
//   data) that holds a '.', or a reference JUCE's reader reads as one,
//   holding no reference and a byte count in decimal digits before the '.'
//   that the characters after it can hold;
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
// never read and is not checked, but counts towards the text's length. The
// cost is linear in the length of the text (up to sorting each tag's
// attribute names), and a text longer than the limit is refused unread.
bool stateTextIsSafeToParse (const char* text, int length);
