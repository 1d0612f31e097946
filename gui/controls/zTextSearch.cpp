#include "gui/controls/zTextSearch.h"

#include <algorithm>

namespace fw {

bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

namespace {

bool IsWholeWord(const QString& text, int index, int length) {
    if (index > 0 && IsWordChar(text[index - 1])) return false;
    const int end = index + length;
    return end >= text.size() || !IsWordChar(text[end]);
}

} // namespace

int SearchText(const QString& text, const QString& what, int from, const TSearchOptions& options) {
    const int len = int(what.size());
    if (len == 0) return -1;
    const Qt::CaseSensitivity cs = options.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (options.Down) {
        for (int i = int(text.indexOf(what, std::max(from, 0), cs)); i >= 0;
             i = int(text.indexOf(what, i + 1, cs)))
            if (!options.WholeWord || IsWholeWord(text, i, len)) return i;
        return -1;
    }
    // lastIndexOf takes a negative start as counted from the end: stop before the start instead.
    for (int start = std::min(from, int(text.size())) - len; start >= 0;) {
        const int i = int(text.lastIndexOf(what, start, cs));
        if (i < 0) return -1;
        if (!options.WholeWord || IsWholeWord(text, i, len)) return i;
        start = i - 1;
    }
    return -1;
}

int ReplaceMatches(QString& text, const QString& what, const QString& with, int from,
                   const TSearchOptions& options, bool all,
                   const std::function<void(int index, int length)>& replaced) {
    int count = 0;
    for (int i = SearchText(text, what, from, options); i >= 0; i = SearchText(text, what, from, options)) {
        text.replace(i, what.size(), with);
        ++count;
        if (replaced) replaced(i, int(what.size()));
        if (!all) break;
        from = options.Down ? i + int(with.size()) : i;
    }
    return count;
}

QString WordAt(const QString& text, int index) {
    index = std::clamp(index, 0, int(text.size()));
    int start = index, end = index;
    while (start > 0 && IsWordChar(text[start - 1]))
        --start;
    while (end < text.size() && IsWordChar(text[end]))
        ++end;
    return text.mid(start, end - start);
}

QString InitialSearchText(const QString& previous, const QString& selection, const QString& wordAtCursor) {
    if (selection.isEmpty()) return wordAtCursor;
    return selection.size() < 64 ? selection : previous;
}

} // namespace fw
