// The page's loader: checks the browser, downloads the game (skyraid.wasm) and its packed files
// (skyraid.data) with progress, loads the saved progress from IndexedDB, then starts the game on the
// full-screen canvas. Nothing starts until every file is in: a failed or stalled download says what
// failed and offers a retry.
'use strict';

const files = ['skyraid.wasm', 'skyraid.data'];
const stallSeconds = 20;  // a download that receives nothing for this long has failed
const noticeSeconds = 6;

const ui = {
    screen: document.getElementById('screen'),
    bar: document.getElementById('bar'),
    status: document.getElementById('status'),
    retry: document.getElementById('retry'),
    notice: document.getElementById('notice'),
    canvas: document.getElementById('canvas'),
    insets: document.getElementById('insets'),
};

function say(text) {
    ui.status.textContent = text;
}

function fail(text, canRetry) {
    ui.screen.classList.add('shown');
    ui.bar.parentElement.hidden = true;
    say(text);
    ui.retry.hidden = !canRetry;
}

function notice(text) {
    ui.notice.textContent = text;
    ui.notice.hidden = false;
    setTimeout(() => { ui.notice.hidden = true; }, noticeSeconds * 1000);
}

// A module that returns by tail call: routines in the game resume each other that way.
const tailCallModule = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 3, 2, 1, 0, 10, 6, 1, 4,
                                       0, 18, 0, 11]);

const hasWebGL = Boolean(document.createElement('canvas').getContext('webgl'));

function missingFeature() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') return 'WebAssembly';
    if (!WebAssembly.validate(tailCallModule)) return 'WebAssembly tail calls';
    if (typeof fetch !== 'function' || typeof Promise !== 'function') return 'fetch';
    if (typeof ReadableStream !== 'function') return 'streams';
    if (!hasWebGL && !document.createElement('canvas').getContext('2d')) return 'canvas drawing';
    return '';
}

// Without WebGL the game draws through SDL's software renderer, which fills one canvas pixel per CSS
// pixel whatever the screen's density: on a dense screen its picture covered only the canvas's top-left
// corner. Told the density is 1, the runtime sizes the canvas to match and the browser scales it up.
function drawInCssPixels() {
    Object.defineProperty(window, 'devicePixelRatio', { get: () => 1, configurable: true });
}

// Downloads one file, reporting received bytes; rejects with a readable reason.
async function download(name, onBytes) {
    const controller = new AbortController();
    let stalled = null;
    const watch = () => {
        clearTimeout(stalled);
        stalled = setTimeout(() => controller.abort(), stallSeconds * 1000);
    };
    watch();
    try {
        const response = await fetch(name, { signal: controller.signal, cache: 'no-cache' });
        if (!response.ok) throw new Error(`${name}: the server answered ${response.status}`);
        const total = Number(response.headers.get('Content-Length')) || 0;
        const reader = response.body.getReader();
        const chunks = [];
        let size = 0;
        for (;;) {
            const part = await reader.read();
            if (part.done) break;
            chunks.push(part.value);
            size += part.value.length;
            onBytes(size, total);
            watch();
        }
        const bytes = new Uint8Array(size);
        let at = 0;
        for (const chunk of chunks) {
            bytes.set(chunk, at);
            at += chunk.length;
        }
        return bytes;
    } catch (error) {
        if (controller.signal.aborted) throw new Error(`${name}: the download stalled`);
        throw error.message && error.message.startsWith(name) ? error
                                                              : new Error(`${name}: the download failed (${error.message})`);
    } finally {
        clearTimeout(stalled);
    }
}

async function downloadAll() {
    const received = files.map(() => 0), totals = files.map(() => 0);
    const show = () => {
        const total = totals.reduce((a, b) => a + b, 0);
        const got = received.reduce((a, b) => a + b, 0);
        if (total > 0) ui.bar.style.width = `${Math.min(100, (100 * got) / total).toFixed(1)}%`;
        say(`Loading… ${(got / 1048576).toFixed(1)} MB${total ? ` of ${(total / 1048576).toFixed(1)} MB` : ''}`);
    };
    return Promise.all(files.map((name, i) => download(name, (size, total) => {
        received[i] = size;
        totals[i] = total;
        show();
    })));
}

// The browser's safe-area insets, in CSS pixels, for the game's HUD.
function readInsets() {
    const style = getComputedStyle(ui.insets);
    const px = (side) => parseFloat(style[`padding${side}`]) || 0;
    return { top: px('Top'), bottom: px('Bottom'), left: px('Left'), right: px('Right') };
}

function storageProblem() {
    notice('Progress cannot be saved in this browser (private mode or no space left). You can still play.');
}

// Mounts the data folder on IndexedDB and loads what was saved, before the game reads it.
function mountStorage(module) {
    const FS = module.FS, IDBFS = FS.filesystems.IDBFS;
    FS.mkdir('/data');
    if (typeof indexedDB === 'undefined' || !IDBFS) {
        storageProblem();
        return;
    }
    try {
        FS.mount(IDBFS, {}, '/data');
    } catch (error) {
        storageProblem();
        return;
    }
    module.addRunDependency('saved-progress');
    FS.syncfs(true, (error) => {
        if (error) storageProblem();
        else module.skyStorageMounted = true;
        module.removeRunDependency('saved-progress');
    });
}

// The last word on leaving: copy anything written to IndexedDB (the game also does after every frame
// that wrote).
function saveNow(module) {
    if (module.skyStorageMounted && module.FS && !(module.skyStorage && module.skyStorage.busy)) {
        module.FS.syncfs(false, () => {});
    }
}

// Options for demonstrations and measurements, from the address (e.g. ?autoplay&start-level=10):
// only these, each mapped to the game's own command-line option.
function pageOptions() {
    const allowed = { autoplay: false, invulnerable: false, 'start-level': true, seed: true, platform: true };
    const options = [];
    for (const [name, value] of new URLSearchParams(location.search)) {
        if (!(name in allowed)) continue;
        options.push(`--${name}`);
        if (allowed[name]) options.push(value);
    }
    return options;
}

function blockPageGestures() {
    const stop = (event) => event.preventDefault();
    for (const name of ['touchmove', 'gesturestart', 'gesturechange', 'dblclick', 'contextmenu', 'selectstart']) {
        document.addEventListener(name, stop, { passive: false });
    }
}

function start(wasm, data) {
    say('Starting…');
    if (!hasWebGL) drawInCssPixels();
    ui.bar.style.width = '100%';
    const module = {
        canvas: ui.canvas,
        skyInsets: readInsets(),
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
        preRun: [() => mountStorage(module)],
        // The files are already here: hand them over instead of letting the runtime fetch them again.
        instantiateWasm(imports, done) {
            WebAssembly.instantiate(wasm, imports).then((result) => done(result.instance),
                                                        (error) => fail(`The game could not start: ${error.message}`, false));
            return {};
        },
        getPreloadedPackage: () => data.buffer,
        onRuntimeInitialized() {
            const size = `${Math.max(1, innerWidth)}x${Math.max(1, innerHeight)}`;
            module.callMain(['--assets', '/assets', '--data-dir', '/data', '--window', size, ...pageOptions()]);
        },
        onFirstFrame() {
            ui.screen.classList.remove('shown');
            ui.canvas.focus();
        },
        // What the tests and measurements wait on: the scenes shown (with their times) and the copies
        // of the saved progress that completed.
        shownScenes: {},
        savedCopies: 0,
        onSceneShown(scene, at) { module.shownScenes[scene] = at; },
        onStorageSaved() { module.savedCopies += 1; },
        onStorageError: storageProblem,
        onGameStopped(status, reason) {
            fail(status === 0 ? 'Thanks for playing.' : `The game stopped: ${reason}`, status !== 0);
        },
        onAbort(reason) {
            fail(`The game stopped unexpectedly (${reason}).`, true);
        },
    };
    window.Module = module;
    addEventListener('resize', () => { module.skyInsets = readInsets(); });
    addEventListener('pagehide', () => saveNow(module));
    document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden') saveNow(module);
    });
    // Browsers keep sound off until the first touch; the first one turns it on.
    const unmute = () => {
        const context = module.SDL2 && module.SDL2.audioContext;
        if (context && context.state === 'suspended') context.resume();
    };
    for (const name of ['pointerdown', 'touchend', 'keydown']) addEventListener(name, unmute, { capture: true });
    const script = document.createElement('script');
    script.src = 'skyraid.js';
    script.onerror = () => fail('skyraid.js: the download failed', true);
    document.body.appendChild(script);
}

async function load() {
    ui.retry.hidden = true;
    ui.bar.parentElement.hidden = false;
    ui.screen.classList.add('shown');
    try {
        const [wasm, data] = await downloadAll();
        start(wasm, data);
    } catch (error) {
        fail(`${error.message}. Check the connection and try again.`, true);
    }
}

ui.retry.addEventListener('click', () => {
    // A game that stopped leaves its runtime behind; only a fresh page starts it cleanly.
    if (window.Module) location.reload();
    else load();
});
blockPageGestures();
const missing = missingFeature();
if (missing) {
    fail(`This browser cannot run Sky Raid: it lacks ${missing}. A current Chrome, Firefox or Safari can.`, false);
} else {
    load();
}
