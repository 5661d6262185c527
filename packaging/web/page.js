'use strict';
// The page around the game. One game a module instance: each starts with the
// world state new, as a new run of the program does, and with a canvas of its
// own, as a new run gets a new window (the last game's canvas keeps its
// game-over screen until then). The audio context is made at the click, the
// gesture a browser asks for before a page may sound, and serves every game.
// Whatever keeps the game from running is said in the status line, and the
// button offers only what can work. What the page adds for the player (the
// speed buttons, full screen) reaches the game only as the toolkit's input.
let canvas = document.getElementById('window');
const box = document.getElementById('game'); // what goes full screen
const offer = document.getElementById('offer');
const play = document.getElementById('play');
const status = document.getElementById('status');
const AudioContextType = window.AudioContext || window.webkitAudioContext;
let audioContext = null;
let game = null; // the running game's module, while there is one
let played = false; // whether the canvas has been drawn on by a game

const no2D = 'This browser cannot draw the game: it gives no 2D canvas.';
const noAudio = 'This browser gives no Web Audio: the game plays without sound.';

// Whether the browser gives a 2D canvas, the one the game draws on (it draws
// its own pixels: no WebGL is needed), tried on a scratch canvas.
function draws2D() {
  return document.createElement('canvas').getContext('2d') !== null;
}

function freshCanvas() {
  const fresh = canvas.cloneNode(false);
  canvas.replaceWith(fresh);
  canvas = fresh;
}

function fetched(name) {
  return fetch(name).then((response) => {
    if (!response.ok) throw new Error(name + ' ' + response.status);
    return response.arrayBuffer();
  });
}

// The program, and the sounds the host serves of its own: the WAV files
// that the release's list (release.json, written by the build) names. The
// game makes every other sound itself. Fetched once for every game (again
// only after a failure).
let files = null;
function fetchFiles() {
  if (files === null) {
    const sounds = fetch('release.json')
      .then((response) => (response.ok ? response.json() : {files: {}}), () => ({files: {}}))
      .then((release) => Promise.all(Object.keys(release.files)
        .filter((name) => /\.wav$/i.test(name))
        .map((name) => fetched(name).then((bytes) => [name, bytes]))));
    files = Promise.all([fetched('trafvex.wasm'), sounds]);
    files.catch(() => { files = null; });
  }
  return files;
}

function offerAgain(label, why) {
  game = null;
  play.disabled = false;
  play.textContent = label;
  play.hidden = false;
  status.textContent = why;
  play.focus();
}

function cannotPlay(why) {
  game = null;
  play.disabled = true;
  play.textContent = 'Cannot play here';
  play.hidden = false;
  status.textContent = why;
}

function start() {
  if (game !== null) return;
  // The page again where the program's script did not load, or where its
  // files would now come from a newer release.
  if (typeof Trafvex !== 'function' || (superseded && files === null)) {
    location.reload();
    return;
  }
  try {
    if (audioContext === null && AudioContextType) audioContext = new AudioContextType();
  } catch (e) {
    audioContext = null; // the game plays silently
  }
  // Locked, a context is 'suspended', or in WebKit 'interrupted'.
  if (audioContext !== null && audioContext.state !== 'running' && audioContext.state !== 'closed') {
    audioContext.resume();
  }
  const starting = {
    canvas: null,
    audioContext,
    // What the program writes to stderr goes to the console as an error,
    // but for the line of an abort (onAbort says it in the status line): a
    // player's console stays clean.
    printErr(text) {
      if (!/^Aborted\(/.test(text)) console.error(text);
    },
    onExit() {
      offer.classList.add('over');
      offerAgain('Play again', '');
    },
    // A canvas the browser gives no context for is said in words; any
    // other abort as it came.
    onAbort(what) {
      if (!draws2D()) {
        cannotPlay(no2D);
      } else {
        offerAgain('Try again', 'The game stopped: ' + what);
      }
    },
  };
  game = starting;
  play.textContent = 'Loading…';
  fetchFiles().then(([wasm, sounds]) => {
    if (played) freshCanvas();
    played = true;
    play.hidden = true;
    status.textContent = '';
    canvas.focus();
    starting.canvas = canvas;
    starting.wasmBinary = wasm;
    // The program makes only the sounds not among its files.
    starting.files = new Map(sounds.map(([name, bytes]) => [name, new Uint8Array(bytes)]));
    // A module that fails to start has said so through onAbort: its
    // promise's rejection adds nothing.
    Promise.resolve(Trafvex(starting)).catch(() => {});
  }, (failure) => {
    offerAgain('Try again', 'The game could not be loaded (' + failure.message + ').');
  });
}

// The speed on a touch screen: the arrows' keys, as the keyboard gives them.
function speedButton(id, key) {
  document.getElementById(id).addEventListener('click', () => {
    window.dispatchEvent(new KeyboardEvent('keydown', {key, bubbles: true}));
  });
}
speedButton('faster', 'ArrowUp');
speedButton('slower', 'ArrowDown');

// Full screen: the game and its controls as large as the screen allows
// (page.css keeps the aspect); Escape, or the control again, leaves.
const full = document.getElementById('full');
if (document.fullscreenEnabled && box.requestFullscreen) {
  document.documentElement.classList.add('can-full');
  full.addEventListener('click', () => {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      box.requestFullscreen().then(() => {
        // A phone turns to the road's shape where it can.
        if (screen.orientation && screen.orientation.lock) {
          screen.orientation.lock('landscape').catch(() => {});
        }
      }, () => {});
    }
  });
  document.addEventListener('fullscreenchange', () => {
    full.setAttribute('aria-pressed', String(document.fullscreenElement === box));
  });
}

// Offline, and a new release: the service worker keeps the release's files
// whole (service-worker.js). A new release waits until no page of the old
// one is open, or until the player takes it here, which reloads the page.
// Once a page elsewhere has taken it, this page's release is gone from the
// worker: the page keeps playing what it has loaded, offers the new release
// (its control reloads), and loads nothing more but by reloading.
const update = document.getElementById('update');
let superseded = false;
function keepOffline() {
  let taking = false;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (taking) {
      location.reload();
    } else {
      superseded = true;
      update.hidden = false;
    }
  });
  navigator.serviceWorker.register('service-worker.js', {updateViaCache: 'none'})
    .then((registration) => {
      const offerUpdate = () => {
        if (registration.waiting && navigator.serviceWorker.controller) update.hidden = false;
      };
      offerUpdate();
      registration.addEventListener('updatefound', () => {
        const worker = registration.installing;
        worker.addEventListener('statechange', offerUpdate);
      });
      document.getElementById('take-update').addEventListener('click', () => {
        if (superseded) {
          location.reload();
        } else if (registration.waiting) {
          taking = true;
          registration.waiting.postMessage('take over');
        }
      });
    }, () => {}); // no worker (a private window, say): the game plays as it is
}
if ('serviceWorker' in navigator) window.addEventListener('load', keepOffline);

play.addEventListener('click', start);
if (typeof Trafvex !== 'function') {
  offerAgain('Try again', 'The game could not be loaded (trafvex.js).');
} else if (!draws2D()) {
  cannotPlay(no2D);
} else {
  fetchFiles().catch(() => {}); // early, so that the click starts at once
  offerAgain('Play', AudioContextType ? '' : noAudio);
}
