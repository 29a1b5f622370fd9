#pragma once
// The most copies of one card that a collection or a deck may hold: files,
// imports and the count editor all stop here, so no sum of counts can wrap.
namespace CardCount {
constexpr int Max = 1000000;
} // namespace CardCount
