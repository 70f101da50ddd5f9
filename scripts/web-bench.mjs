// The measurements behind scripts/web-bench. Figures only: nothing here passes or fails.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { openBrowser, serveSite, siteDir } from '../tests/web/harness.mjs';

const phone = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const loads = 3;           // page loads timed; the median is shown
const busySeconds = 30;    // into the boss level before frames are timed
const sampleSeconds = 10;  // frames timed

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];
const mb = (bytes) => `${(bytes / 1048576).toFixed(2)} MB`;
const pause = (seconds) => new Promise((resolve) => setTimeout(resolve, seconds * 1000));

function sizes() {
    console.log('download size      raw        gzip -9');
    let raw = 0, packed = 0;
    for (const name of ['skyraid.wasm', 'skyraid.data', 'skyraid.js', 'index.js', 'index.html', 'style.css']) {
        const bytes = readFileSync(join(siteDir, name));
        const gz = gzipSync(bytes, { level: 9 }).length;
        raw += bytes.length;
        packed += gz;
        console.log(`  ${name.padEnd(15)} ${mb(bytes.length).padStart(9)}  ${mb(gz).padStart(9)}`);
    }
    console.log(`  ${'total'.padEnd(15)} ${mb(raw).padStart(9)}  ${mb(packed).padStart(9)}`);
}

async function openGame(page, url) {
    await page.goto(url, { waitUntil: 'load' });
    for (;;) {
        const scenes = await page.evaluate(() => window.Module && window.Module.shownScenes);
        if (scenes && scenes.MainScene) return scenes;
        await pause(0.05);
    }
}

async function startTimes(browser, url) {
    const first = [], menu = [];
    for (let i = 0; i < loads; ++i) {
        const context = await browser.createBrowserContext();  // a fresh cache and storage each time
        const page = await context.newPage();
        await page.setViewport(phone);
        const scenes = await openGame(page, url);
        first.push(scenes.Loading);
        menu.push(scenes.MainScene);
        await context.close();
    }
    console.log(`navigation to first drawn frame: ${median(first).toFixed(0)} ms (median of ${loads}: ${first.map((t) => t.toFixed(0)).join(', ')})`);
    console.log(`navigation to interactive menu:  ${median(menu).toFixed(0)} ms (median of ${loads}: ${menu.map((t) => t.toFixed(0)).join(', ')})`);
}

async function busyFrames(browser, url) {
    const page = await browser.newPage();
    await page.setViewport(phone);
    await openGame(page, `${url}?autoplay&invulnerable&start-level=10`);
    await page.touchscreen.tap(phone.width / 2, phone.height * 0.4);  // Classic
    await pause(busySeconds);
    const result = await page.evaluate((seconds) => new Promise((resolve) => {
        // The game's own work per frame (the browser's main-loop hooks), and the frame-to-frame interval.
        const work = [], interval = [];
        let started = 0, last = 0;
        Module.preMainLoop = () => {
            const now = performance.now();
            if (last) interval.push(now - last);
            last = now;
            started = now;
        };
        Module.postMainLoop = () => work.push(performance.now() - started);
        setTimeout(() => {
            Module.preMainLoop = Module.postMainLoop = null;
            const state = JSON.parse(Module.UTF8ToString(Module._sky_state()));
            resolve({ work, interval, boss: state.boss.active, bullets: state.counts.enemyBullets + state.counts.playerBullets,
                      enemies: state.counts.enemies });
        }, seconds * 1000);
    }), sampleSeconds);
    const fps = 1000 / median(result.interval);
    console.log(`boss level, autopilot (${phone.width}x${phone.height} @${phone.deviceScaleFactor}x, boss ${result.boss ? 'on' : 'off'} screen, ` +
                `${result.enemies} enemies, ${result.bullets} bullets at the end):`);
    console.log(`  game work per frame: median ${median(result.work).toFixed(2)} ms, p95 ${percentile(result.work, 0.95).toFixed(2)} ms, ` +
                `max ${Math.max(...result.work).toFixed(2)} ms over ${result.work.length} frames`);
    console.log(`  frame interval: median ${median(result.interval).toFixed(2)} ms (${fps.toFixed(1)} fps), p95 ${percentile(result.interval, 0.95).toFixed(2)} ms`);
    await page.close();
}

sizes();
const site = await serveSite();
const browser = await openBrowser();
try {
    await startTimes(browser, site.url);
    await busyFrames(browser, site.url);
} finally {
    await browser.close();
    site.close();
}
