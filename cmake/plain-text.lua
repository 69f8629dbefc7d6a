-- A pandoc filter for the texts of the Windows zip, which station owners
-- open in Notepad. pandoc writes a table as wide as its longest cell, often
-- hundreds of columns, so each table becomes a list: one item per row, the
-- first cell, then the others, each after its column's heading when the
-- table has more than two columns. Plain text shows no heading as such, so
-- a heading gets a rule of "=" under it (and over it, for the title), or of
-- "-" for the third level.

local stringify = pandoc.utils.stringify

local function cell_inlines(cell)
  return pandoc.utils.blocks_to_inlines(cell.contents, {pandoc.Space()})
end

local function append(target, inlines)
  for _, inline in ipairs(inlines) do
    table.insert(target, inline)
  end
end

function Table(tbl)
  local headings = {}
  if tbl.head and tbl.head.rows[1] then
    for i, cell in ipairs(tbl.head.rows[1].cells) do
      headings[i] = stringify(cell.contents)
    end
  end
  local items = {}
  for _, body in ipairs(tbl.bodies) do
    for _, row in ipairs(body.body) do
      local inlines = {}
      for i, cell in ipairs(row.cells) do
        if i > 1 then
          append(inlines, {pandoc.Str(i == 2 and ":" or ";"), pandoc.Space()})
          if #row.cells > 2 and headings[i] and headings[i] ~= "" then
            append(inlines, {pandoc.Str(headings[i] .. ":"), pandoc.Space()})
          end
        end
        append(inlines, cell_inlines(cell))
      end
      table.insert(items, {pandoc.Plain(inlines)})
    end
  end
  return pandoc.BulletList(items)
end

function Header(header)
  local width = utf8.len(stringify(header.content)) or 0
  local rule = string.rep(header.level == 3 and "-" or "=", width)
  local content = header.content:clone()
  append(content, {pandoc.LineBreak(), pandoc.Str(rule)})
  if header.level == 1 then
    table.insert(content, 1, pandoc.LineBreak())
    table.insert(content, 1, pandoc.Str(rule))
  end
  return pandoc.Para(content)
end
