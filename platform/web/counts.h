#pragma once

// What the game has done so far, counted for whoever embeds it in the page
// (toolkit.js keeps the counts in the module's `toolkit` object): each timer
// callback run, each display call, each pause as it begins. The toolkit's loop
// counts the first two, the sleep the third.
enum WebCount { webTimerRun = 0, webFrame = 1, webPause = 2 };

extern "C" void web_count(int what); // a WebCount; toolkit.js
