#pragma once

// The global message object through which windows hand values to each other:
//
//   rt::OpenWithParm(w_yh_gl, account);          // the editor finds the text in rt::Message.StringParm
//   rt::OpenWithParm(w_filter, &dw_1);           // ... or the object in rt::Message.ObjectParm
//   rt::CloseWithReturn(this, u"2026-03-01"_s);   // the opener reads rt::Message.StringParm afterwards

#include <QObject>
#include <QPointer>
#include <QString>

namespace rt {

class MessageObject
{
public:
    QString StringParm;
    double DoubleParm = 0;
    // A control or window handed over by OpenWithParm (a data window, say). Not owned; becomes null
    // when the object is destroyed.
    QPointer<QObject> ObjectParm;

    // ObjectParm as the type the receiver expects; null when it holds something else.
    template <class T>
    T *ObjectParmAs() const
    {
        return qobject_cast<T *>(ObjectParm.data());
    }
};

extern MessageObject Message;

} // namespace rt
