// The value tip's cost per mouse move while the pointer rests on the point it already shows: the
// handler alone, and the whole move as the graph control receives it. Over the busy year: 24 columns
// of the income graph, and the customer graph's lines with a point per customer and month.

#include "yeardb.h"

#include "datawindow/datawindow.h"
#include "datawindow/graph.h"
#include "platform/transaction.h"
#include "platform/window_frame.h"
#include "startup/schema.h"
#include "statistics/w_khtj.h"
#include "statistics/w_sztj.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<rt::MdiFrame> f;

rt::MdiFrame &frame()
{
    if (!f) {
        if (!rt::sqlca.IsConnected()
            && rt::sqlca.ConnectFile(benchstats::yearDatabase(), startup::DatabaseUser, QStringLiteral("wmz")) != 0) {
            std::fprintf(stderr, "connect: %s\n", qPrintable(rt::sqlca.SQLErrText));
            std::abort();
        }
        f = std::make_unique<rt::MdiFrame>();
        f->resize(1200, 800);
        f->show();
        QCoreApplication::processEvents();
    }
    return *f;
}

// Opens the sheet, reads the year and puts the pointer on data point 1 of series 1: the tip shows it.
template <class T>
statistics::StatisticsSheet *sheetShowingTip(rt::WindowVar<T> &var, benchmark::State &state)
{
    if (!var.get())
        rt::OpenSheet(var, &frame(), -1, rt::Original);
    statistics::StatisticsSheet *sheet = var.get();
    if (!sheet) {
        state.SkipWithError("sheet did not open");
        return nullptr;
    }
    sheet->ddlb_1->setCurrentIndex(sheet->ddlb_1->findText(QString::number(benchstats::Year)));
    sheet->cb_1_clicked();
    QCoreApplication::processEvents();
    rt::GraphCanvas *canvas = rt::GraphCanvasOf(*sheet->dw_1);
    const QPointF p = canvas ? canvas->pointPosition(1, 1) : QPointF();
    if (p.isNull()) {
        state.SkipWithError("no data point");
        return nullptr;
    }
    QCursor::setPos(canvas->widget()->mapToGlobal(p.toPoint()));
    QCoreApplication::processEvents();
    if (!sheet->st_help->isVisible() || sheet->ii_datapoint != 1) {
        state.SkipWithError("tip not shown");
        return nullptr;
    }
    return sheet;
}

template <class T>
void handler(benchmark::State &state, rt::WindowVar<T> &var)
{
    statistics::StatisticsSheet *sheet = sheetShowingTip(var, state);
    if (!sheet)
        return;
    for (auto _ : state)
        sheet->ue_mousemove();
    state.counters["points"] = double(sheet->dw_1->RowCount());
}

// The move as it arrives: through the graph view and the control's mouse-move event to the handler.
template <class T>
void mouseMove(benchmark::State &state, rt::WindowVar<T> &var)
{
    statistics::StatisticsSheet *sheet = sheetShowingTip(var, state);
    if (!sheet)
        return;
    QWidget *view = rt::GraphCanvasOf(*sheet->dw_1)->widget();
    const QPointF local = view->mapFromGlobal(QCursor::pos());
    for (auto _ : state) {
        QMouseEvent move(QEvent::MouseMove, local, view->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
    }
}

void BM_hover_handler_dw_sztj(benchmark::State &state) { handler(state, win::w_sztj); }
void BM_hover_handler_dw_khtj(benchmark::State &state) { handler(state, win::w_khtj); }
void BM_hover_mousemove_dw_sztj(benchmark::State &state) { mouseMove(state, win::w_sztj); }
void BM_hover_mousemove_dw_khtj(benchmark::State &state) { mouseMove(state, win::w_khtj); }

} // namespace

void benchstats::closeWindows()
{
    f.reset();
}

BENCHMARK(BM_hover_handler_dw_sztj)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_hover_handler_dw_khtj)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_hover_mousemove_dw_sztj)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_hover_mousemove_dw_khtj)->Unit(benchmark::kMicrosecond);
