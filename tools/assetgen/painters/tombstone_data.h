/*
 * A fixed table of 23 engravings that drawing code can read by position, with no loading step and
 * no state that changes. A row carries its wording as string literals and its carving as an enum
 * value, so the carving is picked by type and not by matching text.
 */
#pragma once

namespace assetgen {

// The engraving of each crypt stone: who lies there, when, the motto and
// the carved emblem. Each stone keeps its own look (stone kind, border).
enum class Emblem { Cross, Rose, Urn, Star, Skull, Anchor, Hourglass };

// Rows fill these fields by position, so reordering them would silently swap name, dates and
// motto, which share one type.
struct TombstoneText {
    const char* name;
    const char* dates;
    // Mottos and names hold accented letters, so a byte count can exceed the number of letters.
    const char* motto;
    Emblem emblem;
};

// The size is spelled out: a 24th row fails to compile, while a missing one leaves null strings
// and Emblem::Cross at the end.
inline constexpr TombstoneText kTombstones[23] = {
    {"Aurélien Vasseur", "1788 – 1843", "Ici repose", Emblem::Cross},
    {"Isaure de Montfaucon", "1802 – 1831", "Priez pour elle", Emblem::Rose},
    {"Bastien Lenoir", "1765 – 1820", "Memento mori", Emblem::Urn},
    {"Clémence Aubrac", "1811 – 1829", "Son âme veille", Emblem::Star},
    {"Gaspard Mirecourt", "1750 – 1812", "Memento mori", Emblem::Skull},
    {"Héloïse Fontanel", "1795 – 1848", "Dors en paix", Emblem::Cross},
    {"Mathurin Kerdavid", "1779 – 1835", "Perdu en mer", Emblem::Anchor},
    {"Odile Saint-Aymar", "1820 – 1856", "Regrettée des siens", Emblem::Rose},
    {"Thibault Corbière", "1744 – 1799", "La nuit l'a pris", Emblem::Skull},
    {"Ysolde Marchal", "1808 – 1840", "Requiescat in pace", Emblem::Star},
    {"Eudes Villemaur", "1733 – 1801", "Ici repose", Emblem::Urn},
    {"Sidonie Laforgue", "1816 – 1861", "Priez pour elle", Emblem::Cross},
    {"Anselme Grandval", "1790 – 1854", "Tempus fugit", Emblem::Hourglass},
    {"Berthe Valcourt", "1826 – 1870", "Dors en paix", Emblem::Rose},
    {"Lucien Ravenel", "1799 – 1833", "Nevermore", Emblem::Skull},
    {"Mélisande Orsay", "1812 – 1837", "Son âme veille", Emblem::Star},
    {"Fulbert Damien", "1760 – 1822", "Au port enfin", Emblem::Anchor},
    {"Philippine Auclair", "1831 – 1866", "Requiescat in pace", Emblem::Cross},
    {"Ambroise Noirval", "1774 – 1828", "Tempus fugit", Emblem::Hourglass},
    {"Geneviève Sorel", "1805 – 1852", "Regrettée des siens", Emblem::Urn},
    {"Léonce Mordret", "1797 – 1846", "Memento mori", Emblem::Skull},
    {"Armelle Quintin", "1818 – 1844", "Dors en paix", Emblem::Rose},
    {"Hugues de Varenne", "1729 – 1790", "Fidèle à jamais", Emblem::Cross},
};

}  // namespace assetgen
