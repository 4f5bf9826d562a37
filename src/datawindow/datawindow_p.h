#pragma once

// The control's inner state, shared by its source files (datawindow.cpp, datawindow_store.cpp, accessibility.cpp).

#include "datawindow/datawindow.h"
#include "datawindow/datastore.h"
#include "datawindow/editor.h"
#include "datawindow/model.h"
#include "datawindow/paint.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace rt {

class DataWindow::Private : public DwRowSource
{
public:
    explicit Private(DataWindow *owner) : q(owner) {}
    ~Private() override;

    DataWindow *q;
    std::unique_ptr<DataStore> ownStore;
    std::unique_ptr<DwModel> model;
    std::unique_ptr<DwPainter> painter;
    std::unique_ptr<DwGraphView> graph;
    QString objectName;

    std::unique_ptr<DwEditor> editor;
    // An editor dropped while it was taking the focus (the focus change activated a sheet, whose read
    // dropped it): deleted once that focus change has returned.
    std::unique_ptr<DwEditor> focusingEditor;
    bool focusing = false;
    long editorRow = 0;
    int editorColumn = 0;            // 1-based

    std::vector<bool> selected;      // by row in view, 1-based (index 0 unused)
    long firstRow = 1;
    bool redraw = true;

    // Re-entry guards: an event raised while the same event runs is delivered after it.
    bool accepting = false;
    long acceptRow = 0;
    int acceptColumn = 0;
    Value acceptValue;
    bool acceptStored = false;
    long notifiedRow = 0;
    bool inRowFocus = false;
    bool inMouseEvent = false;
    bool dropping = false;         // the editor is being taken down
    bool forwarding = false;       // the control itself is changing the store
    int subscription = 0;

    // --- rows (DwRowSource) ---
    long rowCount() const override;
    Value value(long row, int column) const override;
    Value evaluate(const QString &expression, long row) const override;
    bool sameGroup(int level, long a, long b) const override;
    QString displayText(long row, int column) const override;

    // --- store adapter (datawindow_store.cpp) ---
    bool loadObject(const QString &name);
    void buildModel();
    int storeSetItem(long row, int column, const Value &value);
    DataStore *childOf(int column) const;
    QString storeDescribe(const QString &request) const;
    QString dddwDisplay(int column, const Value &data) const;

    // --- the control's own state ---
    DwPaintState paintState() const;
    bool hasFocusWithin() const;
    bool readOnly() const { return model && model->readOnly; }
    bool canEdit(int column) const;
    int firstEditableColumn() const;
    int nextEditableColumn(int from, bool forward) const;
    void rowsChanged();              // after any change of the rows in view
    void notifyRowFocus();
    void placeEditor();
    void dropEditor();
    void hideEditor();
    void raiseDoubleClicked(QPoint viewportPos);
    void updateScrollBars();
    void ensureVisible(long row);
    bool moveTo(long row, int column, bool accept);
    bool handleNavigationKey(QKeyEvent *event);
    QString editText(long row, int column) const;
    bool convertText(int column, const QString &text, Value &out) const;
    void notice(const QString &text) const;
    DwObject objectFor(const DwItem *item) const;
};

} // namespace rt
