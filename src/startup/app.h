#pragma once

#include <QString>

namespace startup {

// The application object: its open event writes the data source, connects sqlca and opens the login
// window. The global objects (rt::sqlca, rt::Message) live for the whole run.
class app
{
public:
    app();
    ~app();
    app(const app &) = delete;
    app &operator=(const app &) = delete;

    QString AppName;

    // The open event. True when the login window opened; false after the notice that the database
    // cannot be reached (also when the data source could not be written), with no window open.
    bool open(const QString &commandline = {});
};

// The data-source definition for the database in `li_path`, written value by value in its fixed
// order. False when a value could not be written: the store may then still name another folder.
bool writeDataSource(const QString &li_path);

// The whole run as the program makes it: the open event, then the event loop until the last window
// has closed. The exit status: 0, or 1 when the database could not be reached.
int run();

} // namespace startup
