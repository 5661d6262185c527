// The page's side of the toolkit (toolkit.cpp has the loop): the window is
// the page's canvas; the game draws into a framebuffer of its own, and each
// flush copies what it drew onto the canvas (a blit, within the GPU), so that
// a pause shows what was last flushed and never a frame half drawn. The
// browser shows the canvas whenever the page is idle, mid-frame included.
// Input is queued as it comes and handed to the loop when the loop asks; it
// ends the loop's wait at once, but not a pause in a callback, after which
// the loop takes it. Each wait and each pause is woken once: a second
// wake-up would resume the game in whatever it sleeps in next.

mergeInto(LibraryManager.library, {
    // Calls `then` when the program ends, by exit() or by an abort, before
    // the page hears of it: what the program held in the page goes with it,
    // as a process's window and sound go with the process.
    $webAtEnd: function(then) {
        ['onExit', 'onAbort'].forEach(function(name) {
            var page = Module[name];
            Module[name] = function(what) {
                then();
                if (page) page(what);
            };
        });
    },

    $WebToolkit: {
        canvas: null,      // the page's canvas, what the player sees
        framebuffer: null, // what the game draws into
        queue: [],     // [kind, value, value, x, y]: 0 a mouse button, 1 a special key
        waiting: null, // the loop's wait while it waits: {serial, due, wakeUp, timer}
        waits: 0,      // the waits begun: each wait's serial
        turns: null,   // a message channel: a turn of the page's task loop
        held: [],      // the mouse buttons pressed on the canvas, not yet released
        x: 0,          // the pointer's last place over the canvas, in window pixels
        y: 0,
        removers: [],

        // The DOM's names for the keys the toolkit calls special, and the
        // toolkit's codes for them. The keys that scroll a page lose that
        // while the game runs; the function keys keep what the browser does.
        specialKeys: {
            'F1': 1, 'F2': 2, 'F3': 3, 'F4': 4, 'F5': 5, 'F6': 6, 'F7': 7, 'F8': 8, 'F9': 9,
            'F10': 10, 'F11': 11, 'F12': 12, 'ArrowLeft': 100, 'ArrowUp': 101,
            'ArrowRight': 102, 'ArrowDown': 103, 'PageUp': 104, 'PageDown': 105, 'Home': 106,
            'End': 107, 'Insert': 108
        },
        scrollKeys: ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown', 'PageUp', 'PageDown',
                     'Home', 'End', ' '],

        push: function(kind, a, b, x, y) {
            WebToolkit.queue.push([kind, a, b, x, y]);
            WebToolkit.wake();
        },

        // Ends the loop's wait, if it waits. The game runs again inside this
        // call (Asyncify rewinds its stack), and may begin its next wait.
        wake: function() {
            var T = WebToolkit;
            var wait = T.waiting;
            if (wait === null) return;
            T.waiting = null;
            if (wait.timer !== null) clearTimeout(wait.timer);
            wait.wakeUp();
        },

        // Looks at the clock for a wait that has a time. Only the wait now
        // under way is looked at: a timer or a turn that an earlier wait left
        // behind does nothing, since waking the game twice would resume
        // whatever it sleeps in next (a pause, or its next wait) at once.
        look: function(wait) {
            var T = WebToolkit;
            if (T.waiting !== wait) return;
            if (wait.timer !== null) clearTimeout(wait.timer);
            wait.timer = null;
            var left = wait.due - performance.now();
            if (left <= 0) {
                T.wake();
            } else if (left > 6) {
                wait.timer = setTimeout(function() {
                    wait.timer = null;
                    T.look(wait);
                }, left - 2);
            } else {
                T.turns.port2.postMessage(wait.serial);
            }
        },

        // A turn of the task loop has come for the wait with this serial.
        turned: function(serial) {
            var wait = WebToolkit.waiting;
            if (wait !== null && wait.serial === serial) WebToolkit.look(wait);
        },

        // Client coordinates in the canvas's own pixels, whatever size the
        // page shows it at.
        place: function(event) {
            var canvas = WebToolkit.canvas;
            var box = canvas.getBoundingClientRect();
            var x = box.width > 0 ? (event.clientX - box.left) * canvas.width / box.width : 0;
            var y = box.height > 0 ? (event.clientY - box.top) * canvas.height / box.height : 0;
            return [Math.floor(x), Math.floor(y)];
        },

        listen: function(target, type, handler, options) {
            target.addEventListener(type, handler, options);
            WebToolkit.removers.push(function() {
                target.removeEventListener(type, handler, options);
            });
        },

        press: function(button, at) {
            var T = WebToolkit;
            T.x = at[0];
            T.y = at[1];
            if (T.held[button]) return;
            T.held[button] = true;
            T.push(0, button, 0 /* GLUT_DOWN */, at[0], at[1]);
        },

        release: function(button, at) {
            var T = WebToolkit;
            if (!T.held[button]) return;
            T.held[button] = false;
            T.push(0, button, 1 /* GLUT_UP */, at[0], at[1]);
        },

        // The toolkit's mouse buttons are the DOM's: 0 left, 1 middle, 2 right.
        // A button pressed on the canvas is the game's until it is released,
        // wherever the pointer is then (as a window system grabs the pointer),
        // or until the page loses the focus, which releases every button.
        // On a touch screen a finger on the canvas holds a button until it
        // lifts: the left one above the canvas's middle, the right one below.
        startInput: function() {
            var T = WebToolkit;
            var canvas = T.canvas;
            T.listen(canvas, 'mousedown', function(event) {
                event.preventDefault();
                canvas.focus();
                if (event.button <= 2) T.press(event.button, T.place(event));
            });
            T.listen(window, 'mouseup', function(event) {
                T.release(event.button, T.place(event));
            }, true);
            T.listen(canvas, 'mousemove', function(event) {
                var at = T.place(event);
                T.x = at[0];
                T.y = at[1];
            });
            var fingers = {}; // a touch's identifier: the button it holds
            T.listen(canvas, 'touchstart', function(event) {
                event.preventDefault(); // no scrolling, and no mouse events made up from it
                Array.prototype.forEach.call(event.changedTouches, function(touch) {
                    var at = T.place(touch);
                    fingers[touch.identifier] = at[1] < canvas.height / 2 ? 0 : 2;
                    T.press(fingers[touch.identifier], at);
                });
            }, {passive: false});
            var lift = function(event) {
                Array.prototype.forEach.call(event.changedTouches, function(touch) {
                    var button = fingers[touch.identifier];
                    if (button === undefined) return;
                    delete fingers[touch.identifier];
                    T.release(button, T.place(touch));
                });
            };
            T.listen(window, 'touchend', lift, true);
            T.listen(window, 'touchcancel', lift, true);
            var releaseAll = function() {
                fingers = {};
                for (var button = 0; button < 3; ++button) T.release(button, [T.x, T.y]);
            };
            T.listen(window, 'blur', releaseAll);
            T.listen(document, 'visibilitychange', function() {
                if (document.hidden) releaseAll();
            });
            T.listen(canvas, 'contextmenu', function(event) {
                event.preventDefault();
            });
            T.listen(window, 'keydown', function(event) {
                if (T.scrollKeys.indexOf(event.key) >= 0) event.preventDefault();
                var key = T.specialKeys[event.key];
                if (key !== undefined) T.push(1, key, 0, T.x, T.y);
            });
            // The window is the canvas at the size the page shows it, in CSS
            // pixels: when the page resizes it, the program's picture follows
            // (each of its pixels one of the page's), as a desktop window's
            // does when the player drags its corner.
            if (typeof ResizeObserver === 'undefined') return;
            var resizes = new ResizeObserver(function() {
                var size = T.shownSize();
                if (size !== null) T.push(2, size[0], size[1], 0, 0);
            });
            resizes.observe(canvas);
            T.removers.push(function() { resizes.disconnect(); });
        },

        // The canvas's size as the page shows it, in whole CSS pixels; null
        // while it shows none.
        shownSize: function() {
            var box = WebToolkit.canvas.getBoundingClientRect();
            var width = Math.round(box.width), height = Math.round(box.height);
            return width > 0 && height > 0 ? [width, height] : null;
        },

        stopInput: function() {
            WebToolkit.removers.forEach(function(remove) { remove(); });
            WebToolkit.removers = [];
            WebToolkit.queue = [];
        }
    },

    web_create_window__deps: ['$WebToolkit', '$webAtEnd'],
    web_create_window: function(size, title) {
        var T = WebToolkit;
        T.canvas = Module['canvas'];
        // The window opens at the size the page shows the canvas at, if it
        // shows it (as a window system may give a window another size than
        // the one asked for); otherwise at the size asked for.
        var shown = T.shownSize();
        if (shown !== null) {
            HEAP32[size >> 2] = shown[0];
            HEAP32[(size >> 2) + 1] = shown[1];
        }
        T.canvas.width = HEAP32[size >> 2];
        T.canvas.height = HEAP32[(size >> 2) + 1];
        // The game's pixels are drawn by the program (gl.cpp) and shown on a
        // 2D context, which every browser gives. The canvas keeps its picture
        // between flushes, as a window does, so the page can also read back
        // what shows. It is kept in memory (willReadFrequently), not on a
        // GPU: the pixels are the program's already, and WebKitGTK's
        // accelerated canvas, given a picture a hundred times a second,
        // corrupts its web process's heap: with software GL, some of the
        // browser tests' pages crashed in every full run.
        T.context = T.canvas.getContext('2d', {alpha: false, willReadFrequently: true});
        // Without a context there is no window, and the program ends here;
        // the page, told by the abort, says why.
        if (!T.context) abort('the browser gave it no 2D canvas to draw on');
        T.picture = null;
        document.title = UTF8ToString(title);
        T.turns = new MessageChannel();
        T.turns.port1.onmessage = function(event) {
            T.turned(event.data);
        };
        T.startInput();
        Module['toolkit'] = {timers: 0, frames: 0, pauses: 0};
        webAtEnd(T.stopInput);
    },

    web_present__deps: ['$WebToolkit'],
    web_present: function(pixels, width, height) {
        var T = WebToolkit;
        if (T.canvas.width !== width || T.canvas.height !== height) {
            T.canvas.width = width;
            T.canvas.height = height;
        }
        // The program's pixels themselves, not a copy: made again only when
        // they have moved (its memory grew, or the window was resized).
        var picture = T.picture;
        if (picture === null || picture.data.buffer !== HEAPU8.buffer || picture.data.byteOffset !== pixels ||
            picture.width !== width || picture.height !== height) {
            T.picture = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4),
                                      width, height);
        }
        T.context.putImageData(T.picture, 0, 0);
    },

    web_take_event__deps: ['$WebToolkit'],
    web_take_event: function(event) {
        var next = WebToolkit.queue.shift();
        if (next === undefined) return 0;
        for (var i = 0; i < 5; ++i) HEAP32[(event >> 2) + i] = next[i];
        return 1;
    },

    // Until input comes or the page's clock reaches `due` (-1: no timer). A
    // browser's timer fires a little late, and one shorter than 4 ms that a
    // timer sets is stretched to 4: so the timer is set to end about 2 ms
    // early, and the rest is waited in turns of the message loop, which
    // neither delays nor stretches, and lets input in between.
    web_wait_until__deps: ['$WebToolkit'],
    web_wait_until: function(due) {
        Asyncify.handleSleep(function(wakeUp) {
            var T = WebToolkit;
            if (T.queue.length > 0) {
                wakeUp();
                return;
            }
            var wait = {serial: ++T.waits, due: due, wakeUp: wakeUp, timer: null};
            T.waiting = wait;
            if (due >= 0) T.look(wait);
        });
    },

    // What the game has done so far, for whoever embeds it: the timer
    // callbacks run (ticks), the display calls (frames) and the pauses begun
    // (each counted as it begins, when the canvas holds what the pause shows).
    web_count: function(what) {
        var counts = Module['toolkit'];
        if (what === 0) ++counts.timers;
        else if (what === 1) ++counts.frames;
        else ++counts.pauses;
    }
});
