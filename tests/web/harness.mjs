// What the browser build's tests share: a private web server for the site
// (tests/web/drivers/server.mjs), a fresh browser of the test's engine
// (tests/web/drivers/engines), the page with its recorders (tests/web/recorders.mjs),
// the game's screens caught in the page itself, and pictures of the canvas
// read back here.
//
// Every wait is for a state of the game or of the page (a colour on the
// canvas, a sound started, a tick count reached); the time-outs only guard
// against a hang and are many times what a loaded machine needs. A picture
// and the tick count are always taken together, in the page, between two of
// the game's tasks or inside one of its calls: the game cannot move on
// between the two.
//
// This file gathers the parts, each of one job, for the tests to import:
export * from './options.mjs';
export * from './results.mjs';
export * from './limits.mjs';
export * from './site.mjs';
export * from './pictures.mjs';
export * from './page.mjs';
export * from './game.mjs';
