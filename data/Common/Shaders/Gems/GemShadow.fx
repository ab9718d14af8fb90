// GemShadow: the flat shadow under a gem, its vertex colour blended over the path.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float PausedFlash : FLOATBYNAME_PausedFlash = 0;
float4 PausedFlashColor : FLOATFOURBYNAME_PausedFlashColor = {0, 0, 0, 0};
struct VSIn { float4 Pos : POSITION; float4 Color : COLOR0; };
struct VSOut { float4 Pos : POSITION; float4 Color : COLOR0; };
VSOut VS(VSIn i) {
  VSOut o;
  o.Pos = mul(float4(i.Pos.xyz, 1), WorldViewProj);
  o.Color = i.Color;
  return o;
}
float4 PS(float4 c : COLOR0) : COLOR0 { return c; }
float4 PSTainted(float4 c : COLOR0) : COLOR0 { return float4(1, 0.25, 0.2, c.a); }
float4 PSWhiteFlash(float4 c : COLOR0) : COLOR0 { return float4(1, 1, 1, c.a); }
float4 PSPaused(float4 c : COLOR0) : COLOR0 { return float4(lerp(c.rgb, PausedFlashColor.rgb, PausedFlash), c.a); }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZWriteEnable = false; } }
technique TaintedTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSTainted(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZWriteEnable = false; } }
technique WhiteFlashTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSWhiteFlash(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZWriteEnable = false; } }
technique PausedTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSPaused(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZWriteEnable = false; } }
