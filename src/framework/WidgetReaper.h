// Framework-internal: widgets of freed controls, kept until no handler of ours is running.
#pragma once

class QWidget;

// Hides Widget, takes it off its parent and deletes it once the dispatch depth is 0. Qt may still be
// delivering the event whose handler freed the control: deleting the widget at once would pull it from under
// that delivery, and Qt's own deferred deletion runs inside nested loops that such a handler starts.
void FreeWidgetLater(QWidget* Widget);

// Deletes the kept widgets when the dispatch depth is 0; otherwise the end of the outermost handler
// schedules it again.
void FreeUnboundWidgets();

// Asks the event loop to run FreeUnboundWidgets when widgets are waiting.
void ScheduleWidgetReaping();
