#pragma once
// The grid's model wired as the control wires it: both axes with their
// scroll states and sizes, the selection, the header bands with their
// ranges, the cell area and the popup cell. Counts, header sizes and the
// client size change the way the control's properties change them, and the
// extents follow as the control recomputes them.
#include <memory>

#include "shared/iteminfo.h"
#include "sheet/cellarea.h"
#include "sheet/guide.h"
#include "sheet/popupcell.h"
#include "ui/dc.h"
#include "ui/recording.h"

namespace sheettest {

struct Grid {
    CSsScroll colScroll{&colSizes};
    CSsScroll rowScroll{&rowSizes};
    CSsCellSize colSizes{&colScroll};
    CSsCellSize rowSizes{&rowScroll};
    CItemInfoArray items;
    CSsCellArea area{&colScroll, &rowScroll, &colSizes, &rowSizes, &items};
    CSsSelection sel{&area};
    CSsGuideSelList colSel{&colBand};
    CSsGuideSelList rowSel{&rowBand};
    CSsColGuide colBand{&colScroll, &colSel, &colSizes, &items};
    CSsRowGuide rowBand{&rowScroll, &rowSel, &rowSizes};
    CSsPopupCell popup{&area};
    CSsDirection direction;
    CSize client{300, 150};
    int rowGuideWidth = 64;
    int colGuideHeight = 24;

    Grid(int columns, int rows) {
        colSizes.SetDefaultSize(80);
        rowSizes.SetDefaultSize(20);
        direction.Init(&colScroll, &rowScroll, &colSizes, &rowSizes);
        SetGuides(64, 24);
        SetColumnCount(columns);
        SetRowCount(rows);
        sel.Select(CSsPos(0, 0), TRUE, FALSE, 0);
    }
    void SetGuides(int width, int height) {
        rowGuideWidth = width;
        colGuideHeight = height;
        colBand.SetOrigin(width, 0);
        colBand.SetExtent(height);
        rowBand.SetOrigin(0, height);
        rowBand.SetExtent(width);
        area.SetOrigin(width, height);
        Recalc();
    }
    void SetColumnCount(int n) {
        colScroll.SetCount(n);
        colBand.SetCount(n);
        colSizes.SetCount(n);
        Recalc();
    }
    void SetRowCount(int n) {
        rowScroll.SetCount(n);
        rowSizes.SetCount(n);
        rowBand.SetCount(n);
        Recalc();
    }
    void SetFrozen(int n) {
        colScroll.SetFrozenCount(n);
        Recalc();
    }
    void Recalc(bool correct = false) {
        colScroll.SetExtent(client.cx - rowGuideWidth - colSizes.GetFrozenSize(), 0);
        rowScroll.SetExtent(client.cy - colGuideHeight - rowSizes.GetFrozenSize(), 0);
        if (correct) {
            colScroll.FitToEnd();
            rowScroll.FitToEnd();
        }
    }
};

// A context measuring with the deterministic measurer: 8 pixels per CP932
// byte, 16 high.
inline std::unique_ptr<CDC> MeasuringDC() {
    return std::make_unique<CDC>(std::make_unique<ui::RecordingSurface>());
}

}  // namespace sheettest
