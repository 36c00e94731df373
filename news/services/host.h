// What the core services need from the windows built on them: the main window's wait, status line,
// progress bar and message box, and the calendar's date-window test. A program installs its own
// Host (SetHost) once its windows exist; until then, and in tools and tests, the defaults below
// serve.
#pragma once
#include <string>

#include "dates.h"

namespace dravolin {

class Host {
public:
    virtual ~Host() = default;
    // Waits while letting the message loop run (slices of 10 ms).
    virtual void Cakaj(long milliseconds);
    // A progress text for the status line's panel; by default shown nowhere.
    virtual void SetStatus1(std::string& text, int panel);
    // The main window's progress bar; by default shown nowhere.
    virtual void SetProgress(int position);
    // A message box with the application's title; returns the button pressed.
    virtual int Msg(std::string& text, unsigned buttons = 0);
    // The same for a text that is final as it stands: its own words already follow the diacritics
    // option, and the file names and paths in it must reach the user unchanged.
    virtual int MsgVerbatim(const std::string& text, unsigned buttons = 0);
    // True when dateText is a date later than now less the days, hours and minutes.
    virtual bool DatvIntervale(const std::string& dateText, int days, int hours, int minutes);
    // The current local date and time.
    virtual news::DayNumber Now();
    // The current date and time in UTC: the real moment, which the daylight-saving switches do not
    // move (a clock set by hand does).
    virtual news::DayNumber UtcNow();
};

// The installed host (a default one until SetHost). The host is not owned; nullptr restores the
// default.
Host& CurrentHost();
void SetHost(Host* host);

// The current local date and time as a day number.
news::DayNumber LocalNow();

}  // namespace dravolin
