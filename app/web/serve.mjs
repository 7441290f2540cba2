// Serves a folder (the browser build) over HTTP with the types browsers insist on (application/wasm
// for the module's streaming compile). Only files inside the folder are served. Browsers keep what they
// fetched and ask again each time (no-cache with an ETag of the file's size and its modification time to
// the nanosecond: a Last-Modified date counts whole seconds, and a file rebuilt within the second it was
// first served would then be answered as unchanged), so a rebuilt page is never stale.
//   node app/web/serve.mjs DIR [HOST] [PORT]     (defaults 127.0.0.1 and 8080; port 0 picks a free one)
// As a module: `serve(dir, host, port)` resolves to the listening server.
import {readFile, stat} from 'node:fs/promises';
import {createServer} from 'node:http';
import {extname, join, normalize, resolve, sep} from 'node:path';
import {pathToFileURL} from 'node:url';

const k_types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.scenario': 'text/plain; charset=utf-8',
};

export function serve(dir, host = '127.0.0.1', port = 8080) {
  const root = resolve(dir);
  const server = createServer(async (request, response) => {
    const reply = (code, type, body, headers = {}) => {
      response.writeHead(code, {'Content-Type': type, 'Cache-Control': 'no-cache', ...headers});
      response.end(body);
    };
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://page').pathname);
    } catch {
      return reply(400, 'text/plain', 'bad address\n');
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep))
      return reply(403, 'text/plain', 'outside the folder\n');
    try {
      const info = await stat(file, {bigint: true});
      if (!info.isFile()) return reply(404, 'text/plain', 'not found\n');
      const type = k_types[extname(file)] || 'application/octet-stream';
      const tag = `"${info.size.toString(16)}-${info.mtimeNs.toString(16)}"`;
      if (request.headers['if-none-match'] === tag) return reply(304, type, undefined, {'ETag': tag});
      // The length lets the page's loading bar show bytes received of the whole.
      const body = await readFile(file);
      reply(200, type, body, {'ETag': tag, 'Content-Length': body.length});
    } catch {
      reply(404, 'text/plain', 'not found\n');
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => done(server));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [dir, host = '127.0.0.1', port = '8080'] = process.argv.slice(2);
  if (!dir) {
    console.error('usage: node serve.mjs DIR [HOST] [PORT]');
    process.exit(2);
  }
  const server = await serve(dir, host, Number(port));
  const {address, port: bound} = server.address();
  const shown = address.includes(':') ? `[${address}]` : address;
  console.log(`serving ${dir} at http://${shown}:${bound}/ (Ctrl-C stops)`);
}
