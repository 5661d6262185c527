// PlaySoundA on Web Audio: one sound at a time, by the name of a WAV file
// among the program's files (sound.cpp makes the game's there). Each file is
// decoded once and kept: decoding is the browser's and asynchronous, so the
// call returns at once, and it can take longer than the game waits before its
// next sound (a crash sound asked for two seconds before the music's restart),
// so at the first call every WAV file among them starts decoding. A newer
// call wins over an older one still decoding, and a file that is missing or
// cannot be decoded is silence.
//
// The program's files are Module.files, a Map of names to their bytes
// (Uint8Array): the page may hand in some (a host's own sounds), and the
// program keeps the ones it makes there. The program needs no file system.
//
// The page may hand in its audio context (Module.audioContext), made at the
// player's click so that the browser lets it sound; otherwise one is made
// here. A browser that gives no context (no Web Audio, or a constructor that
// throws) leaves every sound silent and the game playing. A context the
// browser keeps locked is resumed at the player's first press of a key or a
// button, and what plays by then is heard.

mergeInto(LibraryManager.library, {
    $webFiles: function() {
        return Module['files'] || (Module['files'] = new Map());
    },

    $WebSound__deps: ['$webAtEnd', '$webFiles'],
    $WebSound: {
        context: null,
        output: null,  // where every sound goes: the context's destination
        playing: null, // the source now playing, if any
        serial: 0,     // bumped by every call; a decoded sound starts only if still the newest
        decoded: {},   // name: a promise of its AudioBuffer, or of null for silence

        audio: function() {
            var S = WebSound;
            if (S.context) return S.context;
            var Context = typeof AudioContext !== 'undefined' ? AudioContext : null;
            S.context = Module['audioContext'] || null;
            try {
                if (!S.context && Context) S.context = new Context();
            } catch (e) {
                S.context = null; // a browser that gives no context: silence
            }
            if (!S.context) return null;
            S.output = S.context.destination;
            webFiles().forEach(function(bytes, name) {
                if (/\.wav$/i.test(name)) S.decode(name);
            });
            // Locked, a context is 'suspended', or in WebKit 'interrupted'.
            var unlock = function() {
                if (S.context.state !== 'running' && S.context.state !== 'closed') S.context.resume();
            };
            var gestures = ['pointerdown', 'keydown', 'touchend'];
            gestures.forEach(function(type) { window.addEventListener(type, unlock, true); });
            webAtEnd(function() {
                ++S.serial;
                S.stop();
                gestures.forEach(function(type) { window.removeEventListener(type, unlock, true); });
            });
            return S.context;
        },

        stop: function() {
            var S = WebSound;
            if (!S.playing) return;
            S.playing.onended = null;
            try {
                S.playing.stop();
            } catch (e) {
                // already ended
            }
            S.playing.disconnect();
            S.playing = null;
        },

        decode: function(name) {
            var S = WebSound;
            if (!(name in S.decoded)) {
                var bytes = webFiles().get(name);
                S.decoded[name] =
                    bytes === undefined
                        ? Promise.resolve(null)
                        // decodeAudioData takes the buffer, so it gets a copy of its own
                        : S.context.decodeAudioData(bytes.slice().buffer).then(
                              function(buffer) { return buffer; },
                              function() { return null; });
            }
            return S.decoded[name];
        },

        start: function(buffer) {
            var S = WebSound;
            var source = S.context.createBufferSource();
            source.buffer = buffer;
            source.connect(S.output);
            source.onended = function() {
                if (S.playing === source) S.playing = null;
                source.disconnect();
            };
            source.start();
            S.playing = source;
        }
    },

    web_has_file__deps: ['$webFiles'],
    web_has_file: function(name) {
        return webFiles().has(UTF8ToString(name));
    },

    web_keep_file__deps: ['$webFiles'],
    web_keep_file: function(name, bytes, size) {
        webFiles().set(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
    },

    web_play_sound__deps: ['$WebSound'],
    web_play_sound: function(name) {
        var S = WebSound;
        var serial = ++S.serial;
        S.stop();
        if (!name || !S.audio()) return;
        S.decode(UTF8ToString(name)).then(function(buffer) {
            if (buffer && serial === S.serial && !ABORT) S.start(buffer);
        });
    }
});
