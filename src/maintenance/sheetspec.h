#pragma once

#include <QString>

namespace maintenance {

// Everything in which one maintenance sheet (or an editor built on the same steps) differs from another.
struct SheetSpec
{
    QString title;
    int width = 0;              // window units
    int height = 0;
    QString dataObject;
    QString table;
    QString keyColumn;
    QString keyEmptyNotice;
    QString nameColumn;         // a second required column; empty when there is none
    QString nameEmptyNotice;
    QString duplicateNotice;
    QString deleteQuestion;
    bool guardDefaultAccount = false;
    QString passwordColumn;     // stored in the stored password form; empty when there is none
};

// The four sheets.
const SheetSpec &yhglSpec();
const SheetSpec &khglSpec();
const SheetSpec &xhglSpec();
const SheetSpec &ggglSpec();

} // namespace maintenance
