-- Demo installation (sample data): the own unit, the subordinate units,
-- and the work-unit register with its experts.

-- The installation's own unit. Its code is a province code, so first-level
-- work units take it as their province.
INSERT INTO userid (unit_code, unit_name, unit_level, unit_addr, unit_zip, unit_tel, unit_city, unit_bw, unit_email) VALUES ('370', '山东省科技成果登记中心（示例）', '1', '济南市示例路1号', '250001', '0531-80000001', '370', '901', 'cgdj@example.org');

-- Subordinate units; records of those with unit_lrbz '1' are entered here.
INSERT INTO userlist (unit_code, unit_name, unit_addr, unit_zip, unit_tel, unit_email, unit_lrbz) VALUES ('371', '济南市科学技术局（示例）', '济南市示例大街10号', '250002', '0531-80000010', 'jn@example.org', '1');
INSERT INTO userlist (unit_code, unit_name, unit_addr, unit_zip, unit_tel, unit_email, unit_lrbz) VALUES ('372', '青岛市科学技术局（示例）', '青岛市示例路20号', '266001', '0532-80000020', 'qd@example.org', '1');
INSERT INTO userlist (unit_code, unit_name, unit_addr, unit_zip, unit_tel, unit_email, unit_lrbz) VALUES ('373', '淄博市科学技术局（示例）', '淄博市示例路30号', '255001', '0533-80000030', 'zb@example.org', '0');

-- Work units: two first-level units (sub-unit number 00) and their sub-units.
INSERT INTO unit (unitcode, item_9, unitlevel, endlevel, item_420, item_37, item_38, item_39, item_40, item_41, item_41_2, item_60, item_61, item_62, item_64, item_163, item_15, item_15_1, item_124_1, item_124_2, unitintroduce, advantage, studydirection) VALUES ('3700001000', '示例大学', '1', 1, '12370000000000001A', '济南市示例区大学路1号', '250100', '0531-81000000', '0531-81000001', '王立', '0531-81000002', 'www.example.edu.cn', 'kjc@example.edu.cn', '2', '370', '0', '520401010;5204020;', '630301010;', '101;', '10101;', '示例大学是一所综合性大学（示例数据）。', '计算机软件与农业信息化方向具有研发优势（示例数据）。', '软件理论、智慧农业（示例数据）。');
INSERT INTO unit (unitcode, item_9, unitlevel, upunitcode, endlevel, item_37, item_38, item_39, item_41, item_41_2, item_61, item_15, item_124_1, unitintroduce) VALUES ('3700001010', '示例大学信息科学学院', '2', '3700001000', 0, '济南市示例区大学路1号', '250100', '0531-81000100', '赵敏', '0531-81000101', 'xx@example.edu.cn', '520401010;', '101;', '学院从事计算机软件研究（示例数据）。');
INSERT INTO unit (unitcode, item_9, unitlevel, upunitcode, endlevel, item_37, item_38, item_39, item_41, item_15) VALUES ('3700001020', '示例大学农学院', '2', '3700001000', 0, '济南市示例区大学路1号', '250100', '0531-81000200', '孙华', '210301010;');
INSERT INTO unit (unitcode, item_9, unitlevel, endlevel, item_420, item_37, item_38, item_39, item_41, item_62, item_64, item_163, item_15, item_124_1) VALUES ('3700002000', '示例省农业科学院', '1', 1, '12370000000000002B', '济南市示例区农科路2号', '250200', '0531-82000000', '周强', '1', '370', '0', '2103010;', '201;');
INSERT INTO unit (unitcode, item_9, unitlevel, upunitcode, endlevel, item_37, item_38, item_39, item_41) VALUES ('3700002010', '示例省农业科学院作物研究所', '2', '3700002000', 0, '济南市示例区农科路2号', '250200', '0531-82000100', '吴刚');

-- Experts of the work units.
INSERT INTO unitexpert (unitcode, item_187, item_180, item_181, item_182, item_124_1, item_186) VALUES ('3700001000', 1, '陈志远', '0', '1968.05', '01', '软件工程方向学术带头人（示例数据）');
INSERT INTO unitexpert (unitcode, item_187, item_180, item_181, item_182, item_124_1, item_186) VALUES ('3700001000', 2, '林晓', '1', '1979.11', '11', '农业信息化技术专家（示例数据）');
INSERT INTO unitexpert (unitcode, item_187, item_180, item_181, item_182, item_124_1, item_186) VALUES ('3700001010', 1, '黄建国', '0', '1972.03', '01', '形式化方法研究（示例数据）');
INSERT INTO unitexpert (unitcode, item_187, item_180, item_181, item_182, item_124_1, item_186) VALUES ('3700002000', 1, '郑秀兰', '1', '1970.08', '11', '小麦育种专家（示例数据）');
