// Find and replace in a text, without a display: the editor's find dialog runs these on its
// text and applies each replacement to the control.
#pragma once

#include <QString>

#include <functional>

namespace fw {

struct TSearchOptions {
    bool Down = true;
    bool WholeWord = false;
    bool MatchCase = false;
};

// A word character: a letter, a digit or "_".
bool IsWordChar(QChar c);

// Searching down: the first match that starts at or after from; up: the last match that ends at or
// before from. A whole-word match has no word character right before or after it. The match's
// index, or -1 (also for an empty search text).
int SearchText(const QString& text, const QString& what, int from, const TSearchOptions& options);

// Replaces the first match from from in the search direction and, with all, every further one up
// to the end of the text (the start, searching up); the search resumes after the inserted text
// (before it, searching up), so a replacement that contains the search text is not searched again.
// Each replacement changes text and is then reported as (index, length replaced) in the text as it
// was just before it. The number of replacements.
int ReplaceMatches(QString& text, const QString& what, const QString& with, int from,
                   const TSearchOptions& options, bool all,
                   const std::function<void(int index, int length)>& replaced = nullptr);

// The word that touches the index (the cursor stands before text[index]); empty when none does.
QString WordAt(const QString& text, int index);

// The search text a find command starts with: the selection when it has fewer than 64 characters,
// the word at the cursor when nothing is selected, else the previous search text.
QString InitialSearchText(const QString& previous, const QString& selection, const QString& wordAtCursor);

} // namespace fw
