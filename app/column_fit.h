// SPDX-License-Identifier: GPL-3.0-or-later
// The views' columns sized to their texts: the designed widths hold the designed font's
// texts, but a wider font, a translated header or a longer regional time format needs more.
#pragma once

#include <QStringList>
#include <vector>

#include "sightings/regional_settings.h"

class QTableView;

namespace quorrel {

// For each column of a view, the texts that are widest in practice, made by the views' own
// formatters with `regional`; none for a column of free text (names, remarks), which keeps
// its width.
std::vector<QStringList> StatsColumnSamples(const RegionalSettings& regional);
std::vector<QStringList> RecordColumnSamples(const RegionalSettings& regional);

// Widens each column of `view` that cannot show its header text or its samples whole in
// the view's font. No column gets narrower than `designed` (the designed widths) or than
// it is now.
void FitColumns(QTableView* view, const std::vector<int>& designed,
                const std::vector<QStringList>& samples);

// The width a cell needs to show `text` whole in `view`.
int CellWidthFor(const QTableView* view, const QString& text);
// The width a header section of `view` needs to show `text` whole.
int HeaderWidthFor(const QTableView* view, const QString& text);

}  // namespace quorrel
