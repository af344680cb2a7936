"use strict";
// The teacher's live view: every running session as a small screen, kept up
// to date from the server's batches. It sends nothing back.
(() => {
  // Filled in by the server: the student page's own glyph and colour tables.
  const Glyphs = /*GLYPHS*/;
  const Palette = /*PALETTE*/;
  const Columns = 80, Rows = 25, Cells = Columns * Rows;
  const Small = { w: 5, h: 10 }, Big = { w: 12, h: 24 };
  const grid = document.getElementById("live-grid");
  const state = document.getElementById("live-state");
  const sessions = new Map();
  let enlarged = null;

  function Font(size) {
    return `${Math.round(size.h * 0.9)}px "DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", monospace`;
  }

  function DrawCell(session, cell) {
    const size = session.tile === enlarged ? Big : Small;
    const context = session.context;
    const x = (cell % Columns) * size.w, y = Math.floor(cell / Columns) * size.h;
    const attribute = session.attributes[cell];
    context.fillStyle = Palette[(attribute >> 4) & 7];
    context.fillRect(x, y, size.w, size.h);
    const glyph = Glyphs[session.characters[cell]];
    if (glyph !== " ") {
      context.fillStyle = Palette[attribute & 15];
      context.fillText(glyph, x + size.w / 2, y + size.h / 2);
    }
    if (cell === (session.cursorRow - 1) * Columns + session.cursorColumn - 1) {
      context.fillStyle = Palette[attribute & 15];
      context.fillRect(x, y + Math.round(size.h * 0.85), size.w, Math.max(1, Math.round(size.h * 0.15)));
    }
  }

  function DrawAll(session) {
    const size = session.tile === enlarged ? Big : Small;
    session.canvas.width = Columns * size.w;
    session.canvas.height = Rows * size.h;
    session.context.font = Font(size);
    session.context.textAlign = "center";
    session.context.textBaseline = "middle";
    for (let cell = 0; cell < Cells; ++cell) DrawCell(session, cell);
  }

  function Idle(ms) {
    const seconds = Math.floor(ms / 1000);
    if (seconds < 60) return `${seconds} s`;
    if (seconds < 3600) return `${Math.floor(seconds / 60)} min ${seconds % 60} s`;
    return `${Math.floor(seconds / 3600)} h ${Math.floor(seconds / 60) % 60} min`;
  }

  function Label(session) {
    session.who.textContent = session.student === "" ? "(no name)" : session.student;
    const where = session.server === "" ? "" : ` on ${session.server}`;
    session.what.textContent = `${session.item}${where}, last key ${Idle(performance.now() - session.lastKey)} ago`;
  }

  function Open(id) {
    const tile = document.createElement("figure");
    tile.className = "tile";
    tile.tabIndex = 0;
    const who = document.createElement("p");
    who.className = "who";
    const what = document.createElement("p");
    const canvas = document.createElement("canvas");
    const text = document.createElement("div");
    text.className = "text";
    tile.append(who, what, canvas, text);
    grid.appendChild(tile);
    const session = {
      id, tile, who, what, canvas, text, context: canvas.getContext("2d", { alpha: false }),
      characters: new Uint8Array(Cells), attributes: new Uint8Array(Cells),
      cursorColumn: 1, cursorRow: 1, student: "", item: "", server: "", lastKey: performance.now(),
    };
    tile.dataset.session = String(id);
    const toggle = () => {
      const previous = enlarged;
      enlarged = enlarged === tile ? null : tile;
      if (previous) previous.classList.remove("big");
      if (enlarged) enlarged.classList.add("big");
      for (const other of sessions.values()) if (other.tile === previous || other.tile === enlarged) DrawAll(other);
    };
    tile.addEventListener("click", toggle);
    tile.addEventListener("keydown", (event) => {
      if (event.key === "Enter" || event.key === " " || (event.key === "Escape" && enlarged === tile)) {
        event.preventDefault();
        toggle();
      }
    });
    sessions.set(id, session);
    DrawAll(session);
    return session;
  }

  // A student's screen message: 'S' column row { start:u16le count:u16le (character attribute) x count }*
  function ApplyScreen(session, bytes) {
    const changed = new Set([(session.cursorRow - 1) * Columns + session.cursorColumn - 1]);
    let at = 3;
    while (at + 4 <= bytes.length) {
      const start = bytes[at] | (bytes[at + 1] << 8);
      const count = bytes[at + 2] | (bytes[at + 3] << 8);
      at += 4;
      for (let cell = start; cell < start + count && cell < Cells; ++cell, at += 2) {
        session.characters[cell] = bytes[at];
        session.attributes[cell] = bytes[at + 1];
        changed.add(cell);
      }
    }
    session.cursorColumn = bytes[1];
    session.cursorRow = bytes[2];
    changed.add((session.cursorRow - 1) * Columns + session.cursorColumn - 1);
    for (const cell of changed) DrawCell(session, cell);
    const lines = [];
    for (let row = 0; row < Rows; ++row) {
      let line = "";
      for (let column = 0; column < Columns; ++column) line += Glyphs[session.characters[row * Columns + column]];
      lines.push(line);
    }
    session.text.textContent = lines.join("\n");
  }

  const text = new TextDecoder();
  function ApplyBatch(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let at = 1;
    while (at + 5 <= bytes.length) {
      const kind = bytes[at], id = view.getUint32(at + 1, true);
      at += 5;
      if (kind === 0x48) {  // H
        const idle = view.getUint32(at, true);
        const nameLength = bytes[at + 4];
        const student = text.decode(bytes.subarray(at + 5, at + 5 + nameLength));
        at += 5 + nameLength;
        const itemLength = bytes[at];
        const item = text.decode(bytes.subarray(at + 1, at + 1 + itemLength));
        at += 1 + itemLength;
        const serverLength = bytes[at];
        const server = text.decode(bytes.subarray(at + 1, at + 1 + serverLength));
        at += 1 + serverLength;
        const session = sessions.get(id) || Open(id);
        session.student = student;
        session.item = item;
        session.server = server;
        session.lastKey = performance.now() - idle;
        Label(session);
      } else if (kind === 0x53) {  // S
        const length = view.getUint16(at, true);
        const session = sessions.get(id);
        if (session) ApplyScreen(session, bytes.subarray(at + 2, at + 2 + length));
        at += 2 + length;
      } else if (kind === 0x45) {  // E
        const session = sessions.get(id);
        if (session) {
          if (session.tile === enlarged) enlarged = null;
          session.tile.remove();
          sessions.delete(id);
        }
      } else {
        return;
      }
    }
    ShowCount();
  }

  function ShowCount() {
    state.textContent = sessions.size === 0 ? "No student is working now." :
      sessions.size === 1 ? "1 student is working now." : `${sessions.size} students are working now.`;
  }

  setInterval(() => { for (const session of sessions.values()) Label(session); }, 1000);

  const socket = new WebSocket((location.protocol === "https:" ? "wss://" : "ws://") + location.host + "/teacher/live");
  socket.binaryType = "arraybuffer";
  socket.onopen = ShowCount;
  socket.onmessage = (event) => {
    if (typeof event.data === "string") return;
    const bytes = new Uint8Array(event.data);
    if (bytes[0] === 0x4c) ApplyBatch(bytes);  // L
  };
  socket.onclose = (event) => {
    state.textContent = "The live view has stopped: " + (event.reason || "the connection was lost.") +
      " Reload the page to see it again.";
  };
})();
