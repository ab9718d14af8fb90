/*
 * Turns the current fill of the batch buffers into coloured text lines and draws them on screen.
 * DrawBatchStatistics fetches the manager and has BatchStatisticsLines walk its containers, which
 * in turn formats each batch through BatchLineText. The lines are built anew on each call and
 * nothing is kept between calls, so the figures are those of the moment of drawing.
 */
#include "walldiagnostics/BatchStatistics.h"

#include <cstdio>

#include "decorations/CBatchBufferManager.h"
#include "decorations/CBatchRenderBuffer.h"
#include "sceneobjects/CFont.h"

namespace brisko {

namespace {

// A capacity of 0 shows 0% rather than dividing by it.
float Percent(int32_t used, int32_t capacity) {
    return capacity > 0 ? 100.0f * static_cast<float>(used) / static_cast<float>(capacity) : 0.0f;
}

const CColor kBlack(0.0f, 0.0f, 0.0f, 1.0f);
const CColor kCyan(0.0f, 1.0f, 1.0f, 1.0f);
// Per batch list: the colour of a full batch, then of the others.
const CColor kListColors[3][2] = {{CColor(0.25f, 0.25f, 0.25f, 1.0f), CColor(0.5f, 0.5f, 0.5f, 1.0f)},
                                  {CColor(0.0f, 0.5f, 0.0f, 1.0f), CColor(0.0f, 1.0f, 0.0f, 1.0f)},
                                  {CColor(1.0f, 0.0f, 1.0f, 0.5f), CColor(1.0f, 0.0f, 1.0f, 1.0f)}};

}  // namespace

std::string BatchLineText(const CBatchRenderBuffer& batch) {
    const float v = Percent(batch.GetVertexRange().used, batch.GetMaximumVertexCount());
    const float i = Percent(batch.GetIndexRange().used, batch.GetMaximumIndexCount());
    const float m = Percent(batch.GetMatrixRange().used, CBatchRenderBuffer::kMatrixSlots);
    char text[160];
    int n = std::snprintf(text, sizeof text, "Batch V : %.2f%%  I : %.2f%%  M %.2f%%", v, i, m);
    // The largest share is repeated at the end. The comparisons are strict, so a tie for first
    // place adds nothing: 50, 50 and 20 leave the line as it is.
    if (v > i && v > m) n += std::snprintf(text + n, sizeof text - n, " (V : %.2f%%)", v);
    else if (i > v && i > m) n += std::snprintf(text + n, sizeof text - n, " (I : %.2f%%)", i);
    else if (m > v && m > i) n += std::snprintf(text + n, sizeof text - n, " (M : %.2f%%)", m);
    return text;
}

std::vector<SStatisticsLine> BatchStatisticsLines(const CBatchBufferManager& manager) {
    std::vector<SStatisticsLine> lines;
    for (int32_t c = 0; c < manager.GetContainerCount(); ++c) {
        CBatchRenderBufferContainer* container = manager.GetContainerAt(c);
        // An empty container is skipped, but the others keep their index in the text.
        if (!container) continue;
        const auto capacity = static_cast<int32_t>(container->GetAllBuffers().size());
        const auto free = static_cast<int32_t>(container->GetFreePool().size());
        char text[96];
        // Buffers outside the free pool count as used: 8 buffers with 5 free read 3 / 8.
        std::snprintf(text, sizeof text, "Container : %i Batch usage : %i / %i", c, capacity - free, capacity);
        lines.push_back({text, kCyan});
        const std::vector<CBatchQueue>& queues = container->Queues();
        // The limit of 3 matches the rows of kListColors; without it a further queue would read
        // past the table.
        for (size_t k = 0; k < queues.size() && k < 3; ++k)
            for (CBatchRenderBuffer* batch : queues[k].slots)
                if (batch) lines.push_back({BatchLineText(*batch), kListColors[k][batch->GetIsFull() ? 0 : 1]});
    }
    return lines;
}

void DrawBatchStatistics(CFont* font, int32_t x, int32_t y, int32_t y0) {
    CBatchBufferManager* manager = CBatchBufferManager::GetInstance();
    if (!font || !manager) return;
    // A clip far beyond any screen position switches clipping off in effect. Its width of 2^30
    // still fits a 32-bit integer.
    const CTextClip noClip{-(1 << 29), -(1 << 29), 1 << 29, 1 << 29};
    int32_t offset = y0;
    for (const SStatisticsLine& line : BatchStatisticsLines(*manager)) {
        // The shadow is drawn first, or it would cover the coloured text.
        font->DrawText(line.text.c_str(), x + 2, y + offset + 2, kBlack, noClip);
        font->DrawText(line.text.c_str(), x, y + offset, line.color, noClip);
        offset += 30;
    }
}

}  // namespace brisko
