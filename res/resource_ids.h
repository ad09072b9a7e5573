#pragma once
// String table ids (the resource script includes this file too).
#define IDS_START_UP 1
#define IDS_NO_TIMER 2
#define IDS_CAPTION 5
#define IDS_PAGES_MISSING 9
