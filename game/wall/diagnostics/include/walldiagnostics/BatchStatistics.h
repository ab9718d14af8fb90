#pragma once
// The batch buffers' statistics overlay: per container its batch usage, then one line per batch of
// each of its three lists with the vertex, index and matrix fill.
#include <string>
#include <vector>

#include "core/CColor.h"

namespace brisko {

class CBatchBufferManager;
class CBatchRenderBuffer;
class CFont;

struct SStatisticsLine {
    std::string text;
    CColor color;   // drawn over a black shadow two pixels down and right
};

// "Batch V : ..." of one batch.
std::string BatchLineText(const CBatchRenderBuffer& batch);
// Every line of the overlay, in drawing order.
std::vector<SStatisticsLine> BatchStatisticsLines(const CBatchBufferManager& manager);
// Draws the lines 30 pixels apart from (x, y + y0).
void DrawBatchStatistics(CFont* font, int32_t x, int32_t y, int32_t y0);

}  // namespace brisko
