#pragma once
// The widths of the payment pop-up's invoice list. Each column keeps its
// designed width, but the Invoice Number column widens where a number needs
// more: first into the list's own spare room, then into what the other
// columns leave beside their widest text (their header or a cell), so a
// number shows whole wherever the list has room for it. Only where it has
// not is the number cut (at its start, its end kept).
#include <vector>

namespace payments {

// `designed` and `needed` in pixels, one a column (0 designed: hidden, left
// alone); `widen`: the column that may take room; `room`: the width the
// list shows its columns in.
std::vector<int> fittedWidths(const std::vector<int>& designed, const std::vector<int>& needed, int widen, int room);

} // namespace payments
