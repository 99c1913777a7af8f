#pragma once
// What the damaged-file runner knows of a case and of the settings without asking the
// reader: the ranges of the README's table "Accepted values", written out again here, and
// every stored value as text, so that two copies of a case can be compared value by value.
#include <string>

class CQELDoc;
class CSettings;

// The first value of the case outside the README's range (or a choice that is none of
// the program's, or a yes/no that is neither 0 nor 1), as "bridge 3 (id 7): span 2 is
// 0.05, outside 0.1 to 1000 (span length)"; empty when every value is in its range.
std::string CaseOutsideDocumentedRanges(const CQELDoc& doc);
// The same for the settings; a number setting that the table does not name is itself
// reported, so a new setting cannot go unjudged.
std::string SettingsOutsideDocumentedRanges(CSettings& settings);

// Every value a case file stores, one element per line, numbers to the last bit; shared
// elements are written where each list holds them. bHash: a hash of that text alone, so
// that two cases compare at a fraction of the cost and memory.
std::string CaseValueText(const CQELDoc& doc, bool bHash = false);
// Every setting, one per line.
std::string SettingsValueText(CSettings& settings);
