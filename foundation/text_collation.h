#pragma once

#include <string_view>

namespace foundation {

enum class LetterCase { Counted, Ignored };

// The order of two UTF-8 texts as a reader sorts them: negative, zero or positive. Letters come
// first, their accents and case aside ("é" with "e", before "f"; "ß" as "ss", "æ" as "ae"),
// then accents, then case (small before capital; not at all when `letter_case` is Ignored),
// then the spaces and punctuation the other levels pass over. Every Latin, Greek and Cyrillic
// letter, and the spaces, punctuation, digits and currency signs beside them, sorts as in ISO
// 14651's common table, as glibc's locales sort them (foundation/text_collation_table.h); any
// other character sorts after them, by its code. Without case, texts compare as their small
// letters (UnicodeLowerCase) do. Independent of the process locale.
int CollateTexts(std::string_view a, std::string_view b,
                 LetterCase letter_case = LetterCase::Counted);

}  // namespace foundation
