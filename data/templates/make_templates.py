#!/usr/bin/python3
"""Builds the two registration-form templates of the word-processor export.

    /usr/bin/python3 data/templates/make_templates.py [OUTPUT_FOLDER]

writes djbmby.dotx (applied-technology achievements, category 1) and
djbmbrj.dotx (basic-theory and soft-science achievements, categories 2 and 3)
into OUTPUT_FOLDER (default: the folder of this script) and prints each
template's bookmark names. The templates are laid out as the printed
registration form: the cover, the numbered sections as tables of captions and
value cells, the lists of persons, committee members, cooperating units and
patents, the materials page and the summary. Every value cell holds an empty
bookmark named as the export writes it.

The output is reproducible: the package parts are written in a fixed order
with a fixed time stamp. Needs python3-docx (Debian package python3-docx).
"""

import io
import os
import sys
import zipfile

import docx
from docx.enum.section import WD_ORIENT
from docx.enum.table import WD_TABLE_ALIGNMENT
from docx.enum.text import WD_ALIGN_PARAGRAPH, WD_BREAK
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
from docx.shared import Cm, Pt

# Rows of each list the templates hold bookmarks for. Granted patents use the
# row numbers 1 to PATENTS, applied patents the numbers after them.
PERSONS = 15
COMMITTEE = 15
UNITS = 10
PATENTS = 10
APPLIED_FIRST = 11

DOCUMENT_TYPE = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"
TEMPLATE_TYPE = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"
FONT = "宋体"


class B:
    """A bookmark inside a value cell."""

    def __init__(self, name):
        self.name = name


class Form:
    def __init__(self, category_line, form_number):
        self.doc = docx.Document()
        self.names = []
        self.form_number = form_number
        self.category_line = category_line
        self._fixed_properties()
        self._styles()
        self._page()

    # --- document frame -------------------------------------------------

    def _fixed_properties(self):
        import datetime

        cp = self.doc.core_properties
        stamp = datetime.datetime(2021, 1, 1)
        cp.title = "科技成果登记表"
        cp.author = ""
        cp.last_modified_by = ""
        cp.created = stamp
        cp.modified = stamp
        cp.revision = 1

    def _styles(self):
        normal = self.doc.styles["Normal"]
        normal.font.name = FONT
        normal.font.size = Pt(10.5)
        rpr = normal.element.get_or_add_rPr()
        rpr.get_or_add_rFonts().set(qn("w:eastAsia"), FONT)
        pf = normal.paragraph_format
        pf.space_before = Pt(0)
        pf.space_after = Pt(0)

    def _page(self):
        s = self.doc.sections[0]
        s.orientation = WD_ORIENT.PORTRAIT
        s.page_width, s.page_height = Cm(21), Cm(29.7)
        s.left_margin = s.right_margin = Cm(2)
        s.top_margin = s.bottom_margin = Cm(2)
        # The cover has no running header; every later page repeats the
        # form's title and number as the printed pages do.
        s.different_first_page_header_footer = True
        p = s.header.paragraphs[0]
        p.alignment = WD_ALIGN_PARAGRAPH.RIGHT
        p.add_run("科技成果登记表    表号：" + self.form_number).font.size = Pt(9)

    # --- building blocks ------------------------------------------------

    def _bookmark(self, paragraph, name):
        if name in self.names:
            raise SystemExit("bookmark written twice: " + name)
        bid = str(len(self.names))
        self.names.append(name)
        start = OxmlElement("w:bookmarkStart")
        start.set(qn("w:id"), bid)
        start.set(qn("w:name"), name)
        end = OxmlElement("w:bookmarkEnd")
        end.set(qn("w:id"), bid)
        paragraph._p.append(start)
        paragraph._p.append(end)

    def fill(self, paragraph, parts, size=None):
        """Literal texts and bookmarks, in order, into one paragraph."""
        if isinstance(parts, (str, B)):
            parts = [parts]
        for part in parts:
            if isinstance(part, B):
                self._bookmark(paragraph, part.name)
            else:
                run = paragraph.add_run(part)
                if size:
                    run.font.size = Pt(size)

    def para(self, parts="", align=None, size=None, bold=False, before=0, after=0):
        p = self.doc.add_paragraph()
        if align:
            p.alignment = align
        p.paragraph_format.space_before = Pt(before)
        p.paragraph_format.space_after = Pt(after)
        if isinstance(parts, str):
            r = p.add_run(parts)
            r.bold = bold
            if size:
                r.font.size = Pt(size)
        else:
            self.fill(p, parts, size)
        return p

    def heading(self, text):
        self.para(text, bold=True, size=12, before=8, after=4)

    def page_break(self):
        self.doc.add_paragraph().add_run().add_break(WD_BREAK.PAGE)

    def _cell(self, cell, parts, width, bold=False, center=False, size=None):
        cell.width = Cm(width)
        p = cell.paragraphs[0]
        if center:
            p.alignment = WD_ALIGN_PARAGRAPH.CENTER
        if isinstance(parts, str) and bold:
            r = p.add_run(parts)
            r.bold = True
            if size:
                r.font.size = Pt(size)
        else:
            self.fill(p, parts, size)

    def _table(self, widths):
        table = self.doc.add_table(rows=0, cols=len(widths))
        table.style = "Table Grid"
        table.alignment = WD_TABLE_ALIGNMENT.CENTER
        table.autofit = False
        for col, w in zip(table.columns, widths):
            col.width = Cm(w)
        return table

    def fields(self, rows, widths=(3.6, 4.9, 3.6, 4.9)):
        """A table of caption / value pairs; a row holds one or two pairs.
        A value is a bookmark name, or a list of literal texts and Bs."""
        table = self._table(widths)
        for r in rows:
            cells = table.add_row().cells
            if len(r) == 1:
                cells[1].merge(cells[len(widths) - 1])
            for i, (caption, value) in enumerate(r):
                if isinstance(value, str):
                    value = B(value)
                span = sum(widths[1:]) if len(r) == 1 else widths[2 * i + 1]
                self._cell(cells[2 * i], caption, widths[2 * i], center=True)
                self._cell(cells[2 * i + 1], value, span)
        return table

    def rows(self, header, columns, first, count, widths, size=9):
        """A list: a header row, then one row per list row, each cell a
        bookmark named column + "_" + row number (None: the row number)."""
        table = self._table(widths)
        for cell, text, w in zip(table.add_row().cells, header, widths):
            self._cell(cell, text, w, bold=True, center=True, size=size)
        for n in range(first, first + count):
            cells = table.add_row().cells
            for cell, col, w in zip(cells, columns, widths):
                if col is None:
                    self._cell(cell, str(n - first + 1), w, center=True, size=size)
                else:
                    self._cell(cell, [B("%s_%d" % (col, n))], w, size=size)
        return table

    # --- output -----------------------------------------------------------

    def save_template(self, path):
        """Saves as a .dotx: the package of a .docx whose main part is typed
        as a template, written with fixed time stamps."""
        buf = io.BytesIO()
        self.doc.save(buf)
        buf.seek(0)
        src = zipfile.ZipFile(buf)
        tmp = path + ".tmp"
        with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED) as out:
            for info in src.infolist():
                data = src.read(info.filename)
                if info.filename == "[Content_Types].xml":
                    text = data.decode("utf-8")
                    if DOCUMENT_TYPE not in text:
                        raise SystemExit("no main document part in the package")
                    data = text.replace(DOCUMENT_TYPE, TEMPLATE_TYPE).encode("utf-8")
                fixed = zipfile.ZipInfo(info.filename, date_time=(2021, 1, 1, 0, 0, 0))
                fixed.compress_type = zipfile.ZIP_DEFLATED
                fixed.external_attr = 0o644 << 16
                out.writestr(fixed, data)
        os.replace(tmp, path)


# --- the pages ------------------------------------------------------------


def cover(f):
    f.para("表    号：" + f.form_number, align=WD_ALIGN_PARAGRAPH.RIGHT)
    f.para("制表机关：科学技术行政部门", align=WD_ALIGN_PARAGRAPH.RIGHT)
    f.para("批准文号：", align=WD_ALIGN_PARAGRAPH.RIGHT)
    f.para(["批准登记号：", B("item_120")], before=6)
    f.para("科技成果登记表", align=WD_ALIGN_PARAGRAPH.CENTER, size=26, bold=True, before=90, after=12)
    f.para(f.category_line, align=WD_ALIGN_PARAGRAPH.CENTER, size=16, after=90)
    table = f.doc.add_table(rows=0, cols=2)
    table.alignment = WD_TABLE_ALIGNMENT.CENTER
    table.autofit = False
    for col, w in zip(table.columns, (4.5, 9)):
        col.width = Cm(w)
    for caption, value in [
        ("成 果 名 称：", [B("item_3c")]),
        ("第一完成单位：", [B("item_9c")]),
        ("推 荐 单 位：", [B("item_128")]),
        ("研究起始日期：", [B("brq")]),
        ("研究终止日期：", [B("erq")]),
        ("登 记 日 期：", [B("item_121yy"), "年", B("item_121mm"), "月", B("item_121dd"), "日"]),
    ]:
        cells = table.add_row().cells
        f._cell(cells[0], caption, 4.5, size=14)
        f._cell(cells[1], value, 9, size=14)
        cells[0].paragraphs[0].paragraph_format.space_after = Pt(14)
        # The value sits on a line, as on the printed cover.
        bottom = OxmlElement("w:bottom")
        for k, v in (("w:val", "single"), ("w:sz", "6"), ("w:space", "0"), ("w:color", "000000")):
            bottom.set(qn(k), v)
        borders = OxmlElement("w:tcBorders")
        borders.append(bottom)
        cells[1]._tc.get_or_add_tcPr().append(borders)
    f.para("科学技术行政部门制", align=WD_ALIGN_PARAGRAPH.CENTER, size=12, before=120)
    f.page_break()


def overview(f, applied):
    f.para(["批准登记号：", B("item_120a"), "    推荐单位：", B("item_128a"), "    年度：", B("nf")], size=9, after=4)
    f.heading("一、成果概况")
    rows = [
        [("成果名称", "item_3")],
        [("关键词", "item_14")],
        [("中图分类号", ["1. ", B("item_12"), "    2. ", B("item_12_1")])],
        [("学科分类", ["1. ", B("item_15"), "    2. ", B("item_15_1")])],
    ]
    if applied:
        rows += [
            [("成果体现形式", "item_123")],
            [("标准号", "cgtxxs_bzh"), ("标准名称", "cgtxxs_bzmc")],
            [("成果属性", "item_125_1"), ("成果所处阶段", "item_16")],
            [("成果水平", "item_2"), ("战略性新兴产业", "zlxxxcy")],
            [("所属高新技术领域", "item_124_1")],
        ]
    else:
        rows += [
            [("成果体现形式", "item_210")],
            [("成果水平", "item_2"), ("战略性新兴产业", "zlxxxcy")],
            [("社会经济目标", "item_200")],
        ]
    rows += [
        [("成果应用行业", "item_125")],
        [("合作形式", "item_201")],
    ]
    f.fields(rows)
    f.heading("二、立项情况")
    f.fields([
        [("课题来源", "item_126")],
        [("课题来源单位", "ktlydw")],
        [("课题编号", "item_127")],
        [("课题名称", "item_127_1")],
    ])
    f.para("课题投入（万元）", before=6, after=2)
    f.fields([
        [("总计", "item_149"), ("国家投入", "item_141")],
        [("部门投入", "item_148"), ("地方投入", "item_142")],
        [("省级投入", "item_142_1"), ("地级投入", "item_142_2")],
        [("县级投入", "item_142_3"), ("基金投入", "item_143")],
        [("自有资金", "item_144"), ("银行贷款", "item_243")],
        [("国外资金", "item_244"), ("其他", "item_145")],
    ])
    f.page_break()


def evaluation(f, applied):
    f.heading("三、评价情况")
    rows = [
        [("评价方式", "item_21"), ("评价日期", "item_34")],
        [("组织评价单位", "item_130")],
        [("评价报告编号", "item_22")],
    ]
    if applied:
        rows += [
            [("奖励名称", "item_305"), ("获奖年度", "item_306")],
            [("奖励等级", "item_300"), ("授奖级别", "item_304")],
        ]
    else:
        rows += [[("转让意向与范围", "item_33")]]
    f.fields(rows)


def property_and_transfer(f):
    f.heading("四、知识产权状况")
    f.fields([
        [("知识产权形式", "item_51")],
        [("专利类型", "patent_type"), ("专利状况", "item_51_1")],
        [("已申请专利", "item_51_2"), ("已授权专利", "item_51_3")],
        [("知识产权名称", [B("item_52"), "    ", B("item_52_a"), "    ", B("item_52_b")])],
        [("软件登记号", [B("item_53"), "    ", B("item_53_a"), "    ", B("item_53_b")])],
    ])
    widths = (1.2, 5.3, 10.5)
    f.para("已授权专利", before=6, after=2)
    f.rows(["序号", "专利号", "专利名称"], [None, "patent_no", "patent_nam"], 1, PATENTS, widths)
    f.para("已申请专利", before=6, after=2)
    f.rows(["序号", "专利号", "专利名称"], [None, "patent_no", "patent_nam"], APPLIED_FIRST, PATENTS, widths)
    f.page_break()
    f.heading("五、成果转移转化情况")
    f.fields([
        [("应用状态", "item_32")],
        [("未应用原因", "item_32_1")],
        [("停用原因", "tyyyfl")],
        [("转化方式", "item_161")],
        [("合作转化方式", "hzzhfs")],
        [("已转让企业数（个）", "item_45"), ("转让收入（万元）", "item_150")],
        [("知识产权技术转让收入（万元）", "item_162"), ("自我转化效益总收入（万元）", "zwzhxyzsr")],
        [("合作转化收入（万元）", "hzzhsr"), ("技术入股折价（万元）", "jirgzj")],
        [("净利润（万元）", "item_151_1"), ("实交税金（万元）", "item_152_1")],
        [("出口创汇（万元）", "item_153"), ("节约资金（万元）", "item_154")],
        [("应用效果", "yyxg")],
        [("转移转化途径", "zytj")],
        [("政府支持政策", "zhzfzc")],
        [("单位支持政策", "dwzhzczc")],
        [("奖励和报酬", "zhjlbc")],
        [("研发人员状态", "yfryzt")],
    ])
    f.page_break()


def unit(f, applied):
    if applied:
        f.heading("六、成果转化需求")
        f.fields([
            [("有无转化意向", "zhxqyx")],
            [("拟转化方式", "ncqzhfs")],
            [("成果转化阶段", "item_33")],
        ])
        f.heading("七、成果完成单位情况")
    else:
        f.heading("四、成果完成单位情况")
    f.fields([
        [("单位名称", "item_9")],
        [("统一社会信用代码", "tyshxydm"), ("单位法人代码", "item_420")],
        [("通讯地址", "item_37"), ("邮政编码", "item_38")],
        [("所在省市", "item_64"), ("隶属关系", "item_63")],
        [("联系人", "item_41"), ("联系电话", "item_41_2")],
        [("传真", "item_40"), ("电子信箱", "item_61")],
        [("单位网址", "item_60")],
        [("单位属性", [B("item_62"), B("item_163")])],
        [("成果转让联系人", "tlinkman"), ("联系电话", "tlinkmantel")],
        [("联系人电子信箱", "tlinkmanemail")],
    ])
    f.para("合作完成单位", before=6, after=2)
    f.rows(["序号", "单位名称", "详细通讯地址", "邮政编码", "联系人", "联系电话"],
           ["item_176", "item_170", "item_171", "item_172", "item_173", "item_174"], 1, UNITS,
           (1.2, 4.6, 4.8, 1.8, 2.0, 2.6))
    f.para("单位负责人（签字）：                填表人（签字）：                （单位盖章）", before=24)
    f.para("年      月      日", align=WD_ALIGN_PARAGRAPH.RIGHT, before=12)
    f.page_break()


def materials(f, applied):
    f.heading("登记需提交的材料")
    if applied:
        items = ["1. 科技成果登记表一式两份（加盖完成单位公章）；",
                 "2. 成果评价证明（鉴定证书、验收报告或评估报告等）复印件；",
                 "3. 知识产权证明（专利证书、软件著作权登记证书等）复印件；",
                 "4. 应用证明或转化证明；",
                 "5. 研究报告或技术报告。"]
    else:
        items = ["1. 科技成果登记表一式两份（加盖完成单位公章）；",
                 "2. 成果评价证明或结题证明复印件；",
                 "3. 研究报告、论文或专著的目录及发表证明；",
                 "4. 成果被采纳、应用的证明。"]
    for line in items:
        f.para(line, after=2)
    f.heading("登记机构意见")
    f.para("经审查，同意登记。                                  （登记机构盖章）", before=36)
    f.para(["登记日期：", B("djrq_yy"), "年", B("djrq_mm"), "月", B("djrq_dd"), "日"],
           align=WD_ALIGN_PARAGRAPH.RIGHT, before=12)
    f.page_break()


def persons(f):
    f.heading("成果完成人员名单")
    f.rows(["序号", "姓名", "性别", "出生年月", "技术职称", "文化程度", "工作单位", "对成果创造性贡献", "留学归国"],
           ["item_187", "item_180", "item_181", "item_182", "item_183", "item_184", "item_185", "item_186", "item_188"],
           1, PERSONS, (1.0, 1.6, 1.0, 1.6, 1.8, 1.6, 3.2, 4.0, 1.2))
    f.page_break()


def committee(f):
    f.heading("评价委员会名单")
    f.rows(["评价委员会职务", "姓名", "性别", "工作单位", "所学专业", "现从事专业", "职称"],
           ["item_191", "item_192", "item_193", "item_195", "item_196", "item_197", "item_198"],
           1, COMMITTEE, (2.2, 1.8, 1.0, 4.6, 2.4, 2.4, 2.6))
    f.page_break()


def summary(f):
    f.heading("成果简介（不少于500字，不超过2000字）")
    table = f._table((17.0,))
    row = table.add_row()
    f._cell(row.cells[0], [B("item_13_1")], 17.0)
    row.height = Cm(22)


def applied_form():
    f = Form("（应用技术类科技成果）", "CG002")
    cover(f)
    overview(f, True)
    evaluation(f, True)
    property_and_transfer(f)
    unit(f, True)
    materials(f, True)
    persons(f)
    committee(f)
    summary(f)
    return f


def theory_form():
    f = Form("（基础理论、软科学类科技成果）", "CG001")
    cover(f)
    overview(f, False)
    evaluation(f, False)
    unit(f, False)
    materials(f, False)
    persons(f)
    committee(f)
    summary(f)
    return f


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, make in (("djbmby.dotx", applied_form), ("djbmbrj.dotx", theory_form)):
        f = make()
        f.save_template(os.path.join(out, name))
        print(name + ": " + " ".join(f.names))


if __name__ == "__main__":
    main()
