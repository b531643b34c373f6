-- vantrel-lsp in Neovim's own LSP client: opens a file of a small program, compares the
-- diagnostics, types a change and waits for the new ones, asks for completion, hover and
-- definition, and ends the server as the client does (shutdown, exit).
--
--   VANTREL_LSP  the server program
-- Run by run.sh: nvim --headless --clean -c 'luafile e2e.lua'. Exit status 0 when all passed.

local server = assert(os.getenv('VANTREL_LSP'), 'VANTREL_LSP must name the server')
local limit_ms = 60000

local function write_file(path, lines)
  local file = assert(io.open(path, 'wb'))
  file:write(table.concat(lines, '\n'), '\n')
  file:close()
end

local dir = vim.fn.tempname()
vim.fn.mkdir(dir, 'p')
-- lib.lsp is never opened: its definition of my-join counts all the same.
write_file(dir .. '/lib.lsp', {
  ';; Joins two strings with a separator between them.',
  '(defun my-join (a b sep / out)',
  '  (setq out (strcat a sep b))',
  '  out)',
})
write_file(dir .. '/main.lsp', {
  '(defun c:go (/ pt)',
  '  (setq pt (my-join "a" "b" ","))',
  '  (vle-string-split "," pt)',
  '  (lm:getattr pt)',
  '  (acet-dxf 0 pt))',
})

local function range(line, first, last)
  return { start = { line = line, character = first }, ['end'] = { line = line, character = last } }
end

local function diagnostic(line, first, last, severity, code, message)
  return { range = range(line, first, last), severity = severity, source = 'vantrel', code = code, message = message }
end

local missing_split = diagnostic(2, 3, 19, 1, 'missing',
  "vle-string-split is not in nanoCAD's function list (BricsCAD has it)")
local unknown_getattr = diagnostic(3, 3, 13, 2, 'unknown',
  'lm:getattr is in neither function list and not defined in the checked files')

local function check_equal(what, actual, expected)
  if not vim.deep_equal(actual, expected) then
    error(string.format('%s:\n  expected %s\n  got      %s', what, vim.inspect(expected), vim.inspect(actual)), 0)
  end
  io.stdout:write('ok - ', what, '\n')
end

local published = 0
local latest = nil
local exit_code = nil

local function run()
  vim.cmd('edit ' .. vim.fn.fnameescape(dir .. '/main.lsp'))
  local buf = vim.api.nvim_get_current_buf()
  local main_uri = vim.uri_from_bufnr(buf)
  local client_id = vim.lsp.start_client({
    name = 'vantrel',
    cmd = { server },
    root_dir = dir,
    init_options = { target = 'nanocad' },
    flags = { debounce_text_changes = 0 },
    handlers = {
      ['textDocument/publishDiagnostics'] = function(err, result, ctx, config)
        if result.uri == main_uri then
          published = published + 1
          latest = result.diagnostics
        end
        return vim.lsp.diagnostic.on_publish_diagnostics(err, result, ctx, config)
      end,
    },
    on_exit = function(code)
      exit_code = code
    end,
  })
  assert(client_id, 'the client did not start')
  vim.lsp.buf_attach_client(buf, client_id)

  local function wait_for_publish(after)
    if not vim.wait(limit_ms, function() return published > after end, 10) then
      error('no diagnostics within ' .. limit_ms .. ' ms', 0)
    end
  end

  wait_for_publish(0)
  check_equal('diagnostics on open', latest, { missing_split, unknown_getattr })
  check_equal('the client shows them', #vim.diagnostic.get(buf), 2)

  -- Typed over the missing call: one that both lists have.
  local before = published
  vim.api.nvim_win_set_cursor(0, { 3, 3 })
  vim.cmd('normal! ct vl-string-search')
  wait_for_publish(before)
  check_equal('diagnostics after typing', latest, { unknown_getattr })

  local function request(method, row, col)
    vim.api.nvim_win_set_cursor(0, { row, col })
    local params = vim.lsp.util.make_position_params()
    local answers, err = vim.lsp.buf_request_sync(buf, method, params, limit_ms)
    assert(answers and answers[client_id], method .. ': no answer: ' .. tostring(err))
    assert(answers[client_id].err == nil, method .. ': ' .. vim.inspect(answers[client_id].err))
    return answers[client_id].result
  end

  -- In the head of (acet-dxf 0 pt), before its first character.
  local completion = request('textDocument/completion', 5, 3)
  local items = {}
  for _, item in ipairs(completion.items or completion) do
    items[item.label] = item
  end
  local function item_of(label)
    local item = items[label] or error('no completion item ' .. label, 0)
    return { detail = item.detail, tags = item.tags }
  end
  check_equal('completion of a name in both lists', item_of('strcat'), { detail = 'nanoCAD ✓ · BricsCAD ✓ (both)' })
  check_equal('completion of a name nanoCAD lacks', item_of('vle-string-split'),
    { detail = 'nanoCAD ✗ · BricsCAD ✓ (BricsCAD only)', tags = { 1 } })
  check_equal('completion of an own function', item_of('my-join'), { detail = 'own function, lib.lsp:2' })
  check_equal('completion of a local', item_of('pt'), { detail = 'local of c:go' })

  local hover = request('textDocument/hover', 5, 5)
  check_equal('hover on a built-in', hover.contents,
    { kind = 'plaintext', value = 'nanoCAD ✓ · BricsCAD ✗ (nanoCAD only)' })

  local definition = request('textDocument/definition', 2, 14)
  if definition[1] == nil then
    definition = { definition }
  end
  check_equal('definition in the file not open', definition,
    { { uri = vim.uri_from_fname(dir .. '/lib.lsp'), range = range(1, 7, 14) } })

  vim.lsp.stop_client(client_id)
  if not vim.wait(limit_ms, function() return exit_code ~= nil end, 10) then
    error('the server did not exit within ' .. limit_ms .. ' ms', 0)
  end
  check_equal('exit status after shutdown and exit', exit_code, 0)
end

local ok, message = pcall(run)
vim.fn.delete(dir, 'rf')
if not ok then
  io.stderr:write('FAILED: ', tostring(message), '\n')
  vim.cmd('cquit 1')
end
vim.cmd('qall!')
