#pragma once

/** Identity of the product, shared by the processor, the state document, the preset tools and
    the editor. */
namespace ProductInfo
{
inline constexpr const char* companyName = "Orvanta";
inline constexpr const char* productIdentifier = "Hollowmarch_v1-0";
inline constexpr const char* productNameWithoutVersion = "Hollowmarch";
inline constexpr const char* productVersion = "1.0.2";
/** Short identifier: the state tree's type, the root element of every state document, and (in
    lower case) the preset file extension ".hm10". */
inline constexpr const char* shortIdentifier = "Hm10";
/** Bits by which preset files (saved and factory alike) are scrambled: +shift on saving,
    -shift on loading. Changing it makes every existing preset file unreadable. */
inline constexpr int presetBitShift = 5;
} // namespace ProductInfo
