#include "datepicker/datecolumn.h"

#include "datepicker/w_calendar.h"
#include "platform/functions.h"
#include "platform/message.h"

using namespace Qt::StringLiterals;

namespace datepicker {

namespace {

// What the picker left in the string parameter: no answer at all (取消 on an empty column leaves the
// null text that was passed in), no day ("" from 确定 without a selection), or a value to write.
enum class Answer { Nothing, NoDay, Value };

Answer answerOf(const QString &s)
{
    if (s.isNull())
        return Answer::Nothing;
    return s.isEmpty() ? Answer::NoDay : Answer::Value;
}

} // namespace

long ClickDateColumn(rt::DataWindow &dw, long /*row: the current row takes the answer*/, const rt::DwObject &dwo)
{
    if (dw.Describe(u"DataWindow.ReadOnly"_s) == u"yes"_s)
        return 0;
    if (dwo.Type() != u"column"_s)
        return 0;

    const long ll_row = dw.GetRow();
    const QString ls_columnname = dwo.Name();
    const QString ls_datatype = rt::Upper(rt::Left(dwo.ColType(), 5));

    QString s;
    if (ls_datatype == u"DATE"_s) {
        const QDate ld_val = dw.GetItemDate(ll_row, ls_columnname);
        // An empty column passes a null text: the picker opens on the current month with no day.
        rt::OpenWithParm(win::w_calendar, ld_val.isValid() ? rt::String(rt::Value(ld_val)) : QString());
        s = rt::Message.StringParm;
        // No day: nothing is written and the focus is not set. The click goes no further either, so
        // the field does not become an edit box and the next click opens the picker again.
        if (answerOf(s) == Answer::NoDay)
            return 1;
        dw.SetItem(ll_row, ls_columnname, answerOf(s) == Answer::Value ? rt::Value(rt::Date(s)) : rt::Value());
    } else if (ls_datatype == u"DATET"_s) {
        const QDateTime ld_valtime = dw.GetItemDateTime(ll_row, ls_columnname);
        rt::OpenWithParm(win::w_calendar, ld_valtime.isValid()
                                              ? rt::String(rt::Value(ld_valtime), u"yyyy-mm-dd hh:mm:ss"_s)
                                              : QString());
        s = rt::Message.StringParm;
        if (answerOf(s) == Answer::NoDay)
            return 1;
        if (answerOf(s) == Answer::Nothing) {
            dw.SetItem(ll_row, ls_columnname, rt::Value());
        } else {
            // A day picked for an empty column comes without a time: it is taken at midnight.
            QTime time = rt::Time(rt::Right(s, 8));
            if (!time.isValid())
                time = QTime(0, 0);
            dw.SetItem(ll_row, ls_columnname, rt::Value(rt::DateTime(rt::Date(rt::Left(s, 10)), time)));
        }
    } else {
        return 0;
    }

    dw.SetFocus();
    return 1;
}

} // namespace datepicker
