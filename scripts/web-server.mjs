// A small static server for the web build: the right types for .wasm and .data, no caching (a rebuild
// shows on reload), files below the served folder only. Prints the address it listens on.
//   node scripts/web-server.mjs --root build-web [--host 127.0.0.1] [--port 8080]
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { networkInterfaces } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';

const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, word, i, all) =>
    (word.startsWith('--') ? [...pairs, [word.slice(2), all[i + 1]]] : pairs), []));
const root = resolve(args.root || '.');
const host = args.host || '127.0.0.1';
const port = Number(args.port || 8080);
const types = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript',
    '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
    '.png': 'image/png', '.svg': 'image/svg+xml', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
};

function fileFor(url) {
    const path = decodeURIComponent(new URL(url, 'http://x').pathname);
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    return file === root || file.startsWith(root + sep) ? file : null;
}

const server = createServer((request, response) => {
    const file = fileFor(request.url);
    let size = -1;
    try {
        if (file && statSync(file).isFile()) size = statSync(file).size;
    } catch {}
    if (size < 0) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
                              'Content-Length': size, 'Cache-Control': 'no-cache' });
    if (request.method === 'HEAD') return response.end();
    createReadStream(file).pipe(response);
});

server.listen(port, host, () => {
    const { port: bound } = server.address();
    const shown = host === '0.0.0.0'
        ? Object.values(networkInterfaces()).flat().filter((a) => a && a.family === 'IPv4' && !a.internal)
              .map((a) => a.address)
        : [host];
    for (const address of shown.length ? shown : [host]) console.log(`skyraid: serving on http://${address}:${bound}/`);
});
