// The web build in headless Chromium, as a phone player meets it: a 19.5:9 touch screen, the menu drawn
// over the whole screen, a tap that starts Classic, the run's whole HUD, a drag that steers, a hidden page
// that pauses, progress that survives a reload, and a browser without WebGL that still fills the screen.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

import { openBrowser, serveSite } from './harness.mjs';

const phone = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const screen = { width: phone.width * phone.deviceScaleFactor, height: phone.height * phone.deviceScaleFactor };
let site, browser, page;

async function state() {
    return page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._sky_state())));
}

async function until(what, check, seconds = 30) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
        const value = await check();
        if (value) return value;
        if (Date.now() > end) assert.fail(`timed out waiting for ${what}`);
        await new Promise((resolve) => setTimeout(resolve, 100));
    }
}

async function openGame(query = '', tab = page) {
    await tab.goto(site.url + query, { waitUntil: 'load' });
    await until('the main menu', () => tab.evaluate(() => Boolean(window.Module && Module.shownScenes.MainScene)));
}

// A screenshot of the page, read back in the page: the share of coarse colours (a drawn menu has many, a
// blank canvas one) and the colours at the given device pixels.
async function screenshot(points = [], tab = page) {
    const png = await tab.screenshot({ encoding: 'base64' });
    return tab.evaluate(async (data, points) => {
        const image = new Image();
        image.src = `data:image/png;base64,${data}`;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        const pixels = context.getImageData(0, 0, image.width, image.height).data;
        const seen = new Set();
        for (let i = 0; i < pixels.length; i += 16) seen.add((pixels[i] >> 4) << 8 | (pixels[i + 1] >> 4) << 4 | pixels[i + 2] >> 4);
        const at = ({ x, y }) => {
            const i = (Math.round(y) * image.width + Math.round(x)) * 4;
            return [pixels[i], pixels[i + 1], pixels[i + 2]];
        };
        return { colours: seen.size, width: image.width, height: image.height, samples: points.map(at) };
    }, png, points);
}

// Where a UI object of the main scene lies on the screenshot, in device pixels: its RectTransforms laid
// out from the content as the game does, on a canvas that fits the screen's width and grows taller.
function placeOf(path) {
    const ui = JSON.parse(readFileSync(new URL('../../assets/scenes/main/ui.json', import.meta.url)));
    const [canvasName, ...names] = path.split('/');
    let node = ui.objects.find((o) => o.name === canvasName);
    const canvas = node.components.find((c) => c.type === 'Canvas');
    const k = Math.min(screen.width / canvas.referenceWidth, screen.height / canvas.referenceHeight);
    let rect = { x: 0, y: 0, width: canvas.referenceWidth, height: screen.height / k };
    for (const name of names) {
        node = node.children.find((o) => o.name === name);
        const t = { anchorMin: [0.5, 0.5], anchorMax: [0.5, 0.5], sizeDelta: [0, 0], anchoredPosition: [0, 0], pivot: [0.5, 0.5],
                    ...node.components.find((c) => c.type === 'RectTransform') };
        const axis = (i, at, size) => {
            const a0 = at + size * t.anchorMin[i], a1 = at + size * t.anchorMax[i], length = a1 - a0 + t.sizeDelta[i];
            return [a0 + (a1 - a0) * t.pivot[i] + t.anchoredPosition[i] - length * t.pivot[i], length];
        };
        const [x, width] = axis(0, rect.x, rect.width), [y, height] = axis(1, rect.y, rect.height);
        rect = { x, y, width, height };
    }
    const left = (screen.width - canvas.referenceWidth * k) / 2;
    // The canvas's y grows upwards, the screenshot's downwards.
    return (fx, fy) => ({ x: left + (rect.x + rect.width * fx) * k, y: screen.height - (rect.y + rect.height * fy) * k });
}

// Two colours alike within `tolerance` on every channel.
function near(colour, expected, tolerance = 32) {
    const want = [1, 3, 5].map((i) => parseInt(expected.slice(i, i + 2), 16));
    return colour.every((c, i) => Math.abs(c - want[i]) <= tolerance);
}

async function tap(x, y) {
    await page.touchscreen.tap(x, y);
}

async function drag(from, to, steps = 12) {
    await page.touchscreen.touchStart(from.x, from.y);
    for (let i = 1; i <= steps; ++i) {
        await page.touchscreen.touchMove(from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
        await new Promise((resolve) => setTimeout(resolve, 30));
    }
    await page.touchscreen.touchEnd();
}

before(async () => {
    site = await serveSite();
    browser = await openBrowser();
    page = await browser.newPage();
    await page.setViewport(phone);
});

after(async () => {
    if (browser) await browser.close();
    if (site) await site.close();
});

test('the menu fills the phone screen and draws', async () => {
    await openGame();
    const size = await page.evaluate(() => {
        const box = document.getElementById('canvas').getBoundingClientRect();
        return { width: box.width, height: box.height, loading: document.getElementById('screen').classList.contains('shown') };
    });
    assert.deepEqual(size, { width: phone.width, height: phone.height, loading: false });
    const shot = await screenshot();
    assert.equal(shot.width, phone.width * phone.deviceScaleFactor);
    assert.ok(shot.colours > 40, `only ${shot.colours} colours on the menu`);
    assert.equal((await state()).panels.mainPanel, true);
});

test('a tap starts Classic and a drag moves the ship', async () => {
    // The Classic button sits at 60 % of the screen's height, centred.
    await tap(phone.width / 2, phone.height * 0.4);
    await until('the run to start', async () => (await state()).panels.playPanel);
    // Freestyle shows the same play screen without the level badge and the health bar.
    assert.equal((await state()).prefs.Mode, 0, 'the tap started Freestyle, not Classic');
    await new Promise((resolve) => setTimeout(resolve, 1500));  // the ship flies in
    const before = (await state()).ship;
    await drag({ x: phone.width / 2, y: phone.height * 0.75 }, { x: phone.width * 0.2, y: phone.height * 0.6 });
    const after = (await state()).ship;
    assert.ok(Math.abs(after.x - before.x) > 0.5,
              `the ship stayed at x ${before.x} -> ${after.x}`);
});

test('the run shows the whole HUD', async () => {
    // A point of each HUD element where its own picture shows, and the colour the picture has there.
    const hud = [
        { what: 'the level badge', path: 'Canvas/playPanel/bgLevel', at: [0.14, 0.5], colour: '#22305c' },
        { what: 'the heart', path: 'Canvas/playPanel/healthObj/Heart', at: [0.5, 0.55], colour: '#ff5a5a' },
        { what: 'the health bar', path: 'Canvas/playPanel/healthObj/healthBar', at: [0.5, 0.7], colour: '#ff5a5a' },
        { what: 'the coin', path: 'Canvas/playPanel/Money/CoinIcon', at: [0.5, 0.2], colour: '#ffd24a' },
        { what: 'the pause button', path: 'Canvas/playPanel/BtnPause', at: [0.5, 0.8], colour: '#ffffff' },
    ];
    const points = hud.map(({ path, at }) => placeOf(path)(...at));
    const { samples } = await screenshot(points);
    const missing = hud.flatMap(({ what, colour }, i) =>
        near(samples[i], colour) ? [] : [`${what} (${colour} expected, rgb ${samples[i]} seen)`]);
    assert.deepEqual(missing, [], `not drawn: ${missing.join(', ')}`);
});

test('hiding the page pauses the run', async () => {
    assert.equal((await state()).panels.pausePanel, false);
    // What a phone does when the player switches apps: the page becomes hidden.
    await page.evaluate(() => {
        Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
        Object.defineProperty(document, 'hidden', { value: true, configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
    });
    await until('the pause panel', async () => {
        const s = await state();
        return s.panels.pausePanel || s.ads.interstitialOpen;
    });
    await page.evaluate(() => {
        delete document.visibilityState;
        delete document.hidden;
        document.dispatchEvent(new Event('visibilitychange'));
    });
});

test('stored money survives a reload', async () => {
    // The pilot plays a run until the ship has banked money. A copy to IndexedDB that starts after the
    // money was read holds it: one more completion than the copy possibly in flight at that moment.
    await openGame('?autoplay');
    await tap(phone.width / 2, phone.height * 0.4);
    await until('money in the store', async () => (await state()).prefs.Money > 0, 60);
    const copies = await page.evaluate(() => Module.savedCopies);
    const money = (await state()).prefs.Money;
    await until('two more copies of the store', () => page.evaluate((n) => Module.savedCopies >= n + 2, copies), 60);
    await openGame();
    const reloaded = (await state()).prefs.Money;
    assert.ok(reloaded >= money, `money ${money} before the reload, ${reloaded} after`);
});

test('without WebGL the game still fills the dense screen', async () => {
    // Drawn in software, a frame used to fill only the canvas's top-left quarter; the Classic button's
    // right end lies outside it.
    const software = await openBrowser(['--disable-webgl']);
    try {
        const tab = await software.newPage();
        await tab.setViewport(phone);
        await openGame('', tab);
        const { samples } = await screenshot([placeOf('Canvas/mainPanel/BtnClassic')(0.9, 0.5)], tab);
        assert.ok(near(samples[0], '#3ccf6e'), `rgb ${samples[0]} where the Classic button's green must be`);
    } finally {
        await software.close();
    }
});
