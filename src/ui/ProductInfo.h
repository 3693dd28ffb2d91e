#pragma once

#include <QtGlobal>

// What Telvarin says about itself: in About, in the handbook and on the maker's page it opens.
namespace About {
inline constexpr char WebAddress[] = "https://www.quillmere.example/telvarin";
inline constexpr char Copyright[] = "Copyright © 2013–2026 Quillmere";
// As the AppStream metainfo declares it (LicenseRef-proprietary).
inline constexpr char Licence[] =
    QT_TRANSLATE_NOOP("About", "proprietary; the terms are those of the licence that came with your copy");
}  // namespace About
